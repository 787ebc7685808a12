// The whole work of a drawing's round trip in one process, for
// compare_drawing.py to time from the outside as ezdxf's readfile and saveas
// are timed in Python: start, open the file, save it, end.
//
//   drawing_roundtrip IN OUT            opens IN and saves it as OUT
//   drawing_roundtrip --decorate IN OUT  opens IN, adds what a drawing of ours
//                                        has beyond geometry (a table of
//                                        parameter values, parameters that
//                                        depend on each other, links to cells
//                                        as extended data), saves it as OUT
//
// Exit status 0, or 1 with the reason on standard error.
#include <cstdio>
#include <cstring>
#include <string>

#include "AcDbAssocNetwork.h"
#include "AcDbAssocVariable.h"
#include "arxHeaders.h"
#include "dbtable.h"
#include "dxf/drawing.h"
#include "sim/host.h"
#include "sim/table.h"
#include "sim/win32.h"

namespace {

int fail(const std::wstring& why) {
  std::fprintf(stderr, "%s\n", sim::win32::toUtf8(why).c_str());
  return 1;
}

constexpr int kParameters = 40;
constexpr int kTableRows = 41;  // a title row, then one row per parameter

// Parameters p0 ... p39, each but the first following the one before it, and
// a table of their names and values in model space, each parameter linked to
// its value cell.
bool decorate(AcDbDatabase* db) {
  acdbHostApplicationServices()->setWorkingDatabase(db);
  if (AcDbAssocManager::initialize() != Acad::eOk) return false;
  const AcDbObjectId network = AcDbAssocNetwork::getInstanceFromObject(db->modelSpaceId(), true, true, L"");
  if (network.isNull()) return false;

  auto* table = new AcDbTable;
  table->setTableStyle(sim::acad::standardTableStyle(*db));
  table->setNumRows(kTableRows);
  table->setNumColumns(3);
  table->setRowHeight(1.5);
  table->setColumnWidth(10);
  table->setPosition(AcGePoint3d(-50, 200, 0));
  table->setTextString(0, 0, L"{\\fArial|b1;Parameters}");
  AcDbBlockTableRecord* ms = nullptr;
  AcDbObjectId tableId;
  if (acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return false;
  ms->appendAcDbEntity(tableId, table);
  ms->close();
  acdbRegApp(L"CELLBRG_EXPRESSION_AD66626A");
  ACHAR tableHandle[20];
  tableId.handle().getIntoAsciiBuffer(tableHandle, 20);

  for (int i = 0; i < kParameters; ++i) {
    const std::wstring name = L"p" + std::to_wstring(i);
    const std::wstring expression = i == 0 ? L"12.5" : L"p" + std::to_wstring(i - 1) + L" * 1.01 + " + std::to_wstring(i);
    table->setTextString(i + 1, 0, name.c_str());
    table->setTextString(i + 1, 1, expression.c_str());
    AcDbObjectId id;
    auto* var = new AcDbAssocVariable;
    if (db->addAcDbObject(id, var) != Acad::eOk) return false;
    var->close();
    AcDbAssocNetwork* net = nullptr;
    if (acdbOpenObject(net, network, AcDb::kForWrite) != Acad::eOk) return false;
    net->addAction(id, true);
    net->close();
    if (acdbOpenObject(var, id, AcDb::kForWrite) != Acad::eOk) return false;
    AcString message;
    var->setName(name.c_str(), true);
    var->setExpression(expression.c_str(), L"", true, true, message);
    AcDbEvalVariant value;
    if (var->evaluateExpression(value, message) == Acad::eOk) var->setValue(value);
    var->setDescription((L"parameter " + name).c_str());
    const std::wstring link = std::wstring(L"Table(") + tableHandle + L").$B$" + std::to_wstring(i + 2);
    resbuf* xdata = acutBuildList(1001, L"CELLBRG_EXPRESSION_AD66626A", 1000, link.c_str(), 0);
    var->setXData(xdata);
    acutRelRb(xdata);
    var->close();
  }
  table->close();
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool decorating = argc == 4 && std::strcmp(argv[1], "--decorate") == 0;
  if (argc != 3 && !decorating) {
    std::fprintf(stderr, "usage: drawing_roundtrip [--decorate] IN OUT\n");
    return 2;
  }
  const char* in = argv[decorating ? 2 : 1];
  const char* out = argv[decorating ? 3 : 2];
  dxf::ReadResult read = dxf::readDrawing(in);
  if (!read.database) return fail(read.error);
  if (decorating && !decorate(read.database.get())) return fail(L"the drawing could not be decorated");
  if (std::wstring error = dxf::writeDrawing(*read.database, out); !error.empty()) return fail(error);
  sim::acad::keepUntilExit(std::move(read.database));  // the process ends as the console's does
  return 0;
}
