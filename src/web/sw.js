// The page's service worker, registered only when the page is served over
// HTTP(S): it keeps the page's files, so that the page installed as an app
// opens and plays offline. Network first: online, the page is always the one
// served, and each answer refreshes the copy kept; offline, the copy kept
// answers. Only the page's own files are kept.
const kept = "sumgrid-page";
const files = ["./", "index.html", "page.css", "page.js", "sumgrid-page.js", "manifest.webmanifest", "icon.svg"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(kept).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});
self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));
self.addEventListener("fetch", (event) => {
  const { request } = event;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      event.waitUntil(caches.open(kept).then((cache) => cache.put(request, copy)));
    }
    return response;
  }, () => caches.match(request, { ignoreSearch: true }).then((found) => found ?? Response.error())));
});
