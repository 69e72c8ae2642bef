// xdrawn WINID N [settle_ms] [keysym]: the same turns as xturn, timed by the server instead of by
// polling. N times: wait until nothing has drawn into the window for settle_ms, send KEY (XTest
// press+release), then wait for the DAMAGE events the server sends as soon as anything draws into
// the window; after each one, read the window's pixels (MIT-SHM) and print ms to the first and to
// the last drawing that changed them. Polling at xturn's 3 ms a capture cannot tell a window
// that shows its new pixels in 0.3 ms from one that needs 3 ms; this meter can, and adds no load
// to the server while it waits.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

static double now(void) { struct timespec t; clock_gettime(CLOCK_MONOTONIC, &t); return t.tv_sec + t.tv_nsec / 1e9; }
static Display *d; static Window win; static XImage *im; static XShmSegmentInfo shm; static int damageBase;

static uint64_t cap(void) {
  XShmGetImage(d, win, im, 0, 0, AllPlanes);
  uint64_t h = 1469598103934665603ULL;
  size_t n = (size_t)im->bytes_per_line * im->height / 8;
  const uint64_t *p = (const uint64_t *)im->data;
  for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 1099511628211ULL;
  return h;
}
// Waits up to timeout seconds for a drawing into the window; true when one came (the events
// queued with it are taken too).
static int drawn(double timeout) {
  double end = now() + timeout;
  for (;;) {
    int seen = 0;
    while (XPending(d)) { XEvent e; XNextEvent(d, &e); if (e.type == damageBase + XDamageNotify) seen = 1; }
    if (seen) return 1;
    double left = end - now();
    if (left <= 0) return 0;
    struct pollfd p = { ConnectionNumber(d), POLLIN, 0 };
    poll(&p, 1, (int)(left * 1000) + 1);
  }
}
int main(int argc, char **argv) {
  if (argc < 3) { fprintf(stderr, "usage: xdrawn WINID N [settle_ms] [keysym]\n"); return 2; }
  win = strtoul(argv[1], 0, 0); int n = atoi(argv[2]);
  double settle = (argc > 3 ? atof(argv[3]) : 300) / 1000.0;
  const char *key = argc > 4 ? argv[4] : "Next";
  d = XOpenDisplay(0); if (!d) return 1;
  int error;
  if (!XDamageQueryExtension(d, &damageBase, &error) || !XShmQueryExtension(d)) {
    fprintf(stderr, "xdrawn: the display has no DAMAGE or MIT-SHM extension\n");
    return 1;
  }
  XWindowAttributes wa; XGetWindowAttributes(d, win, &wa);
  im = XShmCreateImage(d, wa.visual, wa.depth, ZPixmap, 0, &shm, wa.width, wa.height);
  shm.shmid = shmget(IPC_PRIVATE, (size_t)im->bytes_per_line * im->height, IPC_CREAT | 0600);
  shm.shmaddr = im->data = shmat(shm.shmid, 0, 0); shm.readOnly = False;
  XShmAttach(d, &shm); XSync(d, False); shmctl(shm.shmid, IPC_RMID, 0);
  XDamageCreate(d, win, XDamageReportRawRectangles);
  XWarpPointer(d, None, win, 0, 0, 0, 0, wa.width / 2, wa.height / 2);
  XSetInputFocus(d, win, RevertToPointerRoot, CurrentTime); XSync(d, False);
  KeyCode kc = XKeysymToKeycode(d, XStringToKeysym(key));
  for (int i = 0; i < n; i++) {
    while (drawn(settle)) {}
    uint64_t base = cap(), cur = base;
    double t0 = now(), first = -1, last = -1;
    XTestFakeKeyEvent(d, kc, True, 0); XTestFakeKeyEvent(d, kc, False, 0); XFlush(d);
    while (drawn(first < 0 ? 5 : settle)) {
      double t = now(); uint64_t h = cap();
      if (h != cur) { cur = h; if (first < 0) first = t - t0; last = t - t0; }
    }
    printf("%d %.3f %.3f %d\n", i, first * 1000, last * 1000, cur != base);
    fflush(stdout);
  }
  return 0;
}
