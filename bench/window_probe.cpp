// Watches a window as its user does: runs a command (the key or click that starts the work),
// then measures how long until text shows in each of the given rectangles of the window, and
// meanwhile asks the window every 20 ms to answer a _NET_WM_PING, the question a window manager
// asks to find out whether a window still responds. Prints the time until everything showed and
// the longest time the window left a ping unanswered, in milliseconds.
//
// Usage: window_probe WINDOW TIMEOUT_S X,Y,W,H [X,Y,W,H ...] -- COMMAND [ARGS...]
// (rectangles in the window's own coordinates). Exit status 1 when the time ran out.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Area {
  int x, y, width, height;
};

double Milliseconds(Clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

// Text is dark on the boxes' white: any pixel darker than mid-grey counts.
bool ShowsText(Display* display, Window window, const Area& area) {
  XImage* image = XGetImage(display, window, area.x, area.y, static_cast<unsigned>(area.width),
                            static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool dark = false;
  for (int y = 0; y < area.height && !dark; ++y) {
    for (int x = 0; x < area.width && !dark; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      const unsigned long sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
      dark = sum < 3 * 128;
    }
  }
  XDestroyImage(image);
  return dark;
}

void SendPing(Display* display, Window window, Atom protocols, Atom ping, long serial) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(ping);
  event.xclient.data.l[1] = serial;  // stands in for the timestamp; the answer carries it back
  event.xclient.data.l[2] = static_cast<long>(window);
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: window_probe WINDOW TIMEOUT_S X,Y,W,H... -- COMMAND...\n");
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const double timeout_ms = 1000 * std::atof(argv[2]);
  std::vector<Area> areas;
  int arg = 3;
  for (; arg < argc && std::string(argv[arg]) != "--"; ++arg) {
    Area area{};
    if (std::sscanf(argv[arg], "%d,%d,%d,%d", &area.x, &area.y, &area.width, &area.height) != 4) {
      return 2;
    }
    areas.push_back(area);
  }
  if (arg + 1 >= argc) return 2;
  std::string command;
  for (++arg; arg < argc; ++arg) command += std::string(" '") + argv[arg] + "'";

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  const Window root = DefaultRootWindow(display);
  // The answer to a ping goes to the root window, to those who listen there for changes of
  // structure: of the root itself (Qt's answer) or of its children (Wine's).
  XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);

  const Clock::time_point start = Clock::now();
  if (std::system(command.c_str()) != 0) return 2;

  long serial = 0;
  bool waiting = false;  // a ping is out and not yet answered
  Clock::time_point asked = start;
  Clock::time_point next_question = start;
  double longest_unanswered = 0;
  std::vector<bool> shown(areas.size(), false);
  double shown_after = -1;
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (waiting && event.type == ClientMessage && event.xclient.message_type == protocols &&
          static_cast<Atom>(event.xclient.data.l[0]) == ping && event.xclient.data.l[1] == serial) {
        waiting = false;
        next_question = Clock::now() + std::chrono::milliseconds(20);
      }
    }
    const Clock::time_point now = Clock::now();
    if (waiting && Milliseconds(now - asked) > longest_unanswered) {
      longest_unanswered = Milliseconds(now - asked);
    }
    if (!waiting && now >= next_question) {
      SendPing(display, window, protocols, ping, ++serial);
      waiting = true;
      asked = now;
    }
    if (shown_after < 0) {
      bool all = true;
      for (std::size_t i = 0; i < areas.size(); ++i) {
        if (!shown[i]) shown[i] = ShowsText(display, window, areas[i]);
        all = all && shown[i];
      }
      if (all) shown_after = Milliseconds(Clock::now() - start);
    }
    // Done once the text is there and the window has answered a ping asked after that.
    if (shown_after >= 0 && !waiting && Milliseconds(asked - start) > shown_after) break;
    if (Milliseconds(now - start) > timeout_ms) {
      std::printf("timeout %.0f\n", longest_unanswered);
      return 1;
    }
    usleep(2000);
  }
  std::printf("%.0f %.0f\n", shown_after, longest_unanswered);
  return 0;
}
