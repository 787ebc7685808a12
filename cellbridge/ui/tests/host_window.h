// The host as each dialog and workflow test starts it: reset, with the test's
// scripted user and a main window for the module's boxes to belong to, and
// with no connection to a spreadsheet program; and taken down in reverse.
#pragma once

#include <afxwin.h>

#include "ArxUtils/ExcelUtils.h"
#include "sim/excel.h"
#include "sim/host.h"
#include "sim/ui.h"
#include "sim/win32.h"

namespace uitest {

inline void openHost(sim::ui::UiDriver& user, CMDIFrameWnd& frame) {
  sim::acad::resetHost();
  sim::ui::setDriver(&user);
  frame.Attach(sim::win32::createWindow());
  sim::acad::setAcadFrame(&frame);
  ExcelUtils::ReleaseExcel();
  sim::excel::reset();
}

inline void closeHost(CMDIFrameWnd& frame) {
  sim::acad::setAcadFrame(nullptr);
  DestroyWindow(frame.Detach());
  sim::ui::setDriver(nullptr);
  sim::acad::resetHost();
}

}  // namespace uitest
