// The services the program's parts share, held by one object that its owner makes: the program at
// its start, every test afresh. Each part reaches them through the accessor of its service
// (Files(), TheClipboard(), Printer(), ...), which reads the current object.
#pragma once

#include "platform/os/system_services.h"
#include "ui/clipboard.h"
#include "ui/printer.h"

namespace penna::platform {

class Services : public SystemServices {
 public:
  Services();  // becomes the current one
  ~Services() override;
  MemoryClipboard memory_clipboard;  // until a back end or a test sets its own
  Clipboard* clipboard = nullptr;
  PrintDevice* print_device = nullptr;
  PrinterTextChannel printer;

 private:
  Services* previous_;
};

// The innermost services alive; without any (a tool, a benchmark), the process's own.
Services& TheServices();

}  // namespace penna::platform
