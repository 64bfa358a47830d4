// The Web Worker behind sumgrid/worker in a browser (see worker-serve.mjs).
import { serve } from "./worker-serve.mjs";

const answer = serve((message, transfer) => self.postMessage(message, transfer));
self.onmessage = (event) => answer(event.data);
