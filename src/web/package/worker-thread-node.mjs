// The worker thread behind sumgrid/worker under Node (see worker-serve.mjs).
import { parentPort } from "node:worker_threads";
import { serve } from "./worker-serve.mjs";

parentPort.on("message", serve((message, transfer) => parentPort.postMessage(message, transfer)));
