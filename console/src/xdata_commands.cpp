/*
 * Writes an object's extended data from typed texts and prints such data as readable lines. Both
 * commands first ask for an object and an application name, then open the object only for the
 * moment of reading or writing. XData travels as a linked chain of resbuf items, and each command
 * releases the chain it holds with acutRelRb. Printing goes through showXData, which turns each
 * item into one line by its group code.
 */
#include "xdata_commands.h"

#include <arxHeaders.h>
#include <sim/host.h>
#include <sim/resbuf.h>
#include <sim/win32.h>

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "host_commands.h"
#include "prompts.h"

namespace cadconsole {

namespace {

// Gives the shortest digits that read back as the same double, so 0.1 prints as 0.1, with a point
// in any locale. to_chars writes no terminator, hence the length taken from its end pointer.
std::wstring number(double value) {
  char text[64];
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return sim::win32::fromUtf8(std::string_view(text, static_cast<size_t>(end - text)));
}

// resval is a union, so the group code decides which member may be read. Codes named in the first
// switch get their own wording; the rest are described by their value kind.
std::wstring xdataLine(const resbuf& item) {
  int code = item.restype;
  auto line = [code](const wchar_t* what, const std::wstring& value) {
    return L"\n* Code " + std::to_wstring(code) + L", " + what + L": " + value;
  };
  // A null string pointer prints as empty text, because a std::wstring cannot be built from null.
  auto text = [&item] { return std::wstring(item.resval.rstring ? item.resval.rstring : L""); };
  auto point = [&item] {
    return L"(" + number(item.resval.rpoint[0]) + L" " + number(item.resval.rpoint[1]) + L" " +
           number(item.resval.rpoint[2]) + L")";
  };
  switch (code) {
    case 1001: return L"\n* Registered Application Name: " + text();
    case 1000: return line(L"ASCII string", text());
    case 1002: return line(L"Control string", text());
    case 1003: return line(L"Layer name", text());
    case 1005: return line(L"Database handle", text());
    case 1004: {
      std::wstring hex;
      const wchar_t* digits = L"0123456789ABCDEF";
      for (short i = 0; i < item.resval.rbinary.clen; ++i) {
        // The unsigned cast keeps bytes from 128 up from becoming negative indexes. Byte 0xA5
        // gives digits[10] and digits[5], written as "A5".
        auto byte = static_cast<unsigned char>(item.resval.rbinary.buf[i]);
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
      }
      return line(L"Binary data", hex);
    }
    case 1010: return line(L"3D point", point());
    case 1011: return line(L"World space position", point());
    case 1012: return line(L"World space displacement", point());
    case 1013: return line(L"World direction", point());
    case 1040: return line(L"Real number", number(item.resval.rreal));
    case 1041: return line(L"Distance", number(item.resval.rreal));
    case 1042: return line(L"Scale factor", number(item.resval.rreal));
    case 1070: return line(L"Integer", std::to_wstring(item.resval.rint));
    case 1071: return line(L"Long integer", std::to_wstring(item.resval.rlong));
    default: break;
  }
  switch (acutRbValueKind(code)) {
    case AcRbValueKind::kString: return line(L"String", text());
    case AcRbValueKind::kReal: return line(L"Real number", number(item.resval.rreal));
    case AcRbValueKind::kPoint: return line(L"3D point", point());
    case AcRbValueKind::kShort: return line(L"Integer", std::to_wstring(item.resval.rint));
    case AcRbValueKind::kLong: return line(L"Long integer", std::to_wstring(item.resval.rlong));
    // A kind with no case here still gets its line with the code, so no item of the chain is
    // dropped from the listing.
    default: return line(L"Value", L"?");
  }
}

// A handle is at most 16 hexadecimal digits, so 20 characters hold it with its terminator.
std::wstring handleText(const AcDbObjectId& id) {
  ACHAR text[20] = {};
  id.handle().getIntoAsciiBuffer(text, 20);
  return text;
}

// One object, by handle or "last", asked until one is given; nullopt when
// cancelled or answered with Enter.
std::optional<AcDbObjectId> askObject() {
  AcDbDatabase* db = drawingOrFail();
  if (!db) return std::nullopt;
  for (;;) {
    auto answer = ask(L"\nSelect object: ");
    if (!answer) return std::nullopt;
    std::wstring typed = trim(*answer);
    if (typed.empty()) return std::nullopt;
    AcDbObjectId id = objectNamed(db, typed);
    if (!id.isNull()) return id;
    refuse(L"\n*Invalid selection*");
  }
}

// An application name as a symbol table takes it; nullopt when cancelled or
// answered with Enter.
std::optional<std::wstring> askApplication() {
  for (;;) {
    auto answer = ask(L"\nEnter application name: ");
    if (!answer) return std::nullopt;
    std::wstring name = trim(*answer);
    if (name.empty()) return std::nullopt;
    // Checked while the user can still correct it, so a bad name is asked for again instead of
    // failing later at registration.
    if (AcDbSymbolTableRecord::isValidName(name.c_str())) return name;
    refuse(L"\nInvalid application name.");
  }
}

}  // namespace

// Only reads the chain; the caller keeps it and releases it. A null chain prints nothing.
void showXData(const resbuf* chain) {
  for (const resbuf* item = chain; item; item = item->rbnext) show(xdataLine(*item));
}

namespace {

// A symbol table or one of its records (a layer, an application name, a block
// definition) takes XData, but a link there names no drawn object: the writer
// is told so and asked before anything is written. False to stop.
bool goOnWithTableRecord(const AcDbObjectId& id) {
  // The class comes from the id, so the object need not be opened before the question. An id
  // without a class goes on unasked.
  AcRxClass* cls = id.objectClass();
  if (!cls || !(cls->isDerivedFrom(AcDbSymbolTableRecord::desc()) || cls->isDerivedFrom(AcDbSymbolTable::desc())))
    return true;
  show(L"\nWarning: " + handleText(id) + L" is a symbol table " +
       (cls->isDerivedFrom(AcDbSymbolTable::desc()) ? L"" : L"record ") + L"(" + cls->name() +
       L"), not a drawn object: a link on it is not shown or followed.");
  ACHAR answer[8] = {};
  // The keywords hold only for the next acedGet call, so this must stay directly before
  // acedGetKword. Enter, No and cancelling all end as false, since only RTNORM with "Yes" goes on.
  acedInitGet(0, L"Yes No");
  int rc = acedGetKword(L"\nAttach XData anyway? [Yes/No] <No>: ", answer, 8);
  return rc == RTNORM && std::wstring(answer) == L"Yes";
}

}  // namespace

// Asks everything before it changes anything, so cancelling at any prompt leaves the drawing as it
// was.
void cmdXData() {
  auto id = askObject();
  if (!id) return;
  if (!goOnWithTableRecord(*id)) return;
  auto app = askApplication();
  if (!app) return;
  std::vector<std::wstring> texts;
  for (;;) {
    auto answer = ask(L"\nEnter text: ");
    if (!answer) return;
    // Only a wholly empty line ends the list. Texts are not trimmed, so a line of spaces is kept
    // as a text.
    if (answer->empty()) break;
    texts.push_back(*answer);
  }

  // The name must be registered in the drawing before setXData, which refuses a group of an
  // unknown application.
  if (acdbRegApp(app->c_str()) != RTNORM) {
    sim::acad::failCommand(L"\nCannot register application " + *app + L".");
    return;
  }
  // The application's group alone: it replaces what the object held under that
  // name, and with no texts takes it away.
  resbuf* chain = acutBuildList(1001, app->c_str(), 0);
  // The tail moves to each new item, keeping the texts in typed order: "a" and "b" give 1001 name,
  // 1000 a, 1000 b.
  resbuf* tail = chain;
  for (const auto& text : texts) tail = tail->rbnext = acutBuildList(1000, text.c_str(), 0);

  AcDbObject* obj = nullptr;
  Acad::ErrorStatus es = acdbOpenAcDbObject(obj, *id, AcDb::kForWrite);
  if (es == Acad::eOk) {
    es = obj->setXData(chain);
    obj->close();
  }
  // Reached whether or not the object could be opened, so the chain is released on both paths. The
  // error is reported afterwards from es.
  acutRelRb(chain);
  if (es != Acad::eOk)
    sim::acad::failCommand(L"\nCannot attach XData to " + handleText(*id) + L": " + acadErrorStatusText(es));
}

void cmdXDList() {
  auto id = askObject();
  if (!id) return;
  std::wstring app;
  for (;;) {
    auto answer = ask(L"\nEnter application name <*>: ");
    if (!answer) return;
    app = trim(*answer);
    if (app.empty()) app = L"*";
    // The star is let through before the name check because it stands for every application and is
    // not a symbol name itself.
    if (app == L"*" || AcDbSymbolTableRecord::isValidName(app.c_str())) break;
    refuse(L"\nInvalid application name.");
  }

  AcDbObject* obj = nullptr;
  Acad::ErrorStatus es = acdbOpenAcDbObject(obj, *id, AcDb::kForRead);
  if (es != Acad::eOk) {
    sim::acad::failCommand(L"\nCannot list " + handleText(*id) + L": " + acadErrorStatusText(es));
    return;
  }
  // A null name asks for the groups of all applications. The returned chain belongs to this
  // function, so it stays usable after the object is closed and is released after printing.
  resbuf* xdata = obj->xData(app == L"*" ? nullptr : app.c_str());
  obj->close();
  if (!xdata) {
    show(app == L"*" ? L"\nNo XData on " + handleText(*id) + L"."
                     : L"\nNo XData for " + app + L" on " + handleText(*id) + L".");
    return;
  }
  showXData(xdata);
  acutRelRb(xdata);
}

}  // namespace cadconsole
