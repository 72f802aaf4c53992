/*
 * Keeps a chain of Services objects linked through previous_: constructing one makes it current,
 * destroying the current one brings back the one before, and each accessor reads whichever is
 * current when called.
 */
#include "ui/services.h"

namespace penna::platform {

namespace {
Services* current_services = nullptr;
}  // namespace

Services::Services() : previous_(current_services) { current_services = this; }

Services::~Services() {
  if (current_services == this) current_services = previous_;
}

Services& TheServices() {
  if (current_services) return *current_services;
  // Its constructor makes it current as well, so later calls already return above.
  static Services process_services;
  return process_services;
}

Clipboard& TheClipboard() {
  Services& services = TheServices();
  return services.clipboard ? *services.clipboard : services.memory_clipboard;
}

void SetClipboard(Clipboard* clipboard) { TheServices().clipboard = clipboard; }

PrinterTextChannel& Printer() { return TheServices().printer; }

void SetPrintDevice(PrintDevice* device) { TheServices().print_device = device; }

PrintDevice* InstalledPrintDevice() { return TheServices().print_device; }

}  // namespace penna::platform
