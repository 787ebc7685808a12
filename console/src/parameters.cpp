/*
 * Creates, edits, renames, deletes and lists the named variables held by the association network
 * of the current space. cmdParameters finds or makes that network, asks for an option and hands
 * the network's id to one handler. The handlers work from ids and from Parameter copies that
 * parameters() reads anew, and put their questions before opening anything for write, so no object
 * stays open while the user types. A change goes through validation, setting and evaluation in
 * that order, with one status carried along: the first step that fails stops the rest, and its
 * reason ends up in the failure message.
 */
#include "parameters.h"

#include <arxHeaders.h>
#include <sim/host.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "host_commands.h"
#include "prompts.h"

namespace cadconsole {

namespace {

// A copy of one variable taken while it was open, so it stays usable after the close but does not
// follow later changes. The value is already in printed form; to change the variable, open it
// again through id.
struct Parameter {
  AcDbObjectId id;
  std::wstring name, expression, value, description;
};

std::wstring handleText(const AcDbObjectId& id) {
  // A handle has 64 bits, at most 16 hexadecimal digits, so 20 characters leave room for the
  // terminator.
  ACHAR text[20] = {};
  id.handle().getIntoAsciiBuffer(text, 20);
  return text;
}

// A value as the module prints it: text, "%g" for reals, integers, else "unknown".
std::wstring valueText(const AcDbEvalVariant& value) {
  wchar_t text[64] = {};
  // restype tells which member of the resval union is set, so no other member may be read. "%g"
  // keeps six significant digits: 0.1234567 is shown as 0.123457, which makes this text fit for
  // display and not for calculating.
  switch (value.restype) {
    case 1: return value.resval.rstring ? value.resval.rstring : L"";
    case 40: std::swprintf(text, 64, L"%g", value.resval.rreal); return text;
    case 70: std::swprintf(text, 64, L"%d", static_cast<int>(value.resval.rint)); return text;
    case 90: std::swprintf(text, 64, L"%ld", static_cast<long>(value.resval.rlong)); return text;
    default: return L"unknown";
  }
}

// The host's explanation without the line break it may start with; the status
// name when it gave none.
std::wstring reason(const AcString& message, Acad::ErrorStatus es) {
  // trim takes off spaces and tabs but not line breaks, hence the two loops. The callers put this
  // text after a colon on their own line, where a leading break would split the message.
  std::wstring text = trim(message.str());
  while (!text.empty() && (text.front() == L'\n' || text.front() == L'\r')) text.erase(0, 1);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
  return text.empty() ? std::wstring(acadErrorStatusText(es)) : text;
}

// The network of the current space of the working drawing, made when it has
// none; null (the command failed) when there is no drawing or no framework.
AcDbObjectId currentNetwork() {
  AcDbDatabase* db = drawingOrFail();
  if (!db) return AcDbObjectId::kNull;
  // Comes before the network is asked for, so that a framework that cannot start is reported with
  // its own status and not as a space that cannot hold parameters.
  Acad::ErrorStatus es = AcDbAssocManager::initialize();
  if (es != Acad::eOk) {
    sim::acad::failCommand(std::wstring(L"\nParameters are not available: ") + acadErrorStatusText(es));
    return AcDbObjectId::kNull;
  }
  // The first true makes the network when the space has none, so even listing the parameters can
  // add one to the drawing.
  AcDbObjectId network = AcDbAssocNetwork::getInstanceFromObject(db->currentSpaceId(), true, true, L"");
  if (network.isNull()) sim::acad::failCommand(L"\nThe current space cannot hold parameters.");
  return network;
}

// The parameters of a network in its order: its variables, other actions passed over.
std::vector<Parameter> parameters(const AcDbObjectId& networkId) {
  std::vector<AcDbObjectId> ids;
  AcDbAssocNetwork* network = nullptr;
  if (acdbOpenObject(network, networkId, AcDb::kForRead) != Acad::eOk) return {};
  // The class must be exactly AcDbAssocVariable: other kinds of action in the network are not
  // parameters. Only ids are gathered here, so the network is closed again before the first
  // variable is opened.
  for (const AcDbObjectId& id : network->getActions())
    if (!id.isErased() && id.objectClass() == AcDbAssocVariable::desc()) ids.push_back(id);
  network->close();

  std::vector<Parameter> found;
  for (const AcDbObjectId& id : ids) {
    AcDbAssocVariable* var = nullptr;
    // A variable that cannot be opened is passed over and the others are still returned.
    if (acdbOpenObject(var, id, AcDb::kForRead) != Acad::eOk) continue;
    found.push_back({id, var->name().str(), var->expression().str(), valueText(var->value()),
                     var->description().str()});
    var->close();
  }
  return found;
}

// The result points into the vector passed in, so it holds only while that vector lives unchanged.
// Names are compared exactly, upper and lower case being different.
const Parameter* byName(const std::vector<Parameter>& all, const std::wstring& name) {
  auto it = std::find_if(all.begin(), all.end(), [&](const Parameter& p) { return p.name == name; });
  return it == all.end() ? nullptr : &*it;
}

// Whether an expression names a parameter: as a whole word, not inside a
// longer name or a number's exponent (2e1).
bool names(const std::wstring& expression, const std::wstring& name) {
  auto isNameChar = [](wchar_t c) { return c == L'_' || std::iswalnum(static_cast<wint_t>(c)); };
  size_t i = 0;
  while (i < expression.size()) {
    wchar_t c = expression[i];
    if (std::iswdigit(static_cast<wint_t>(c)) || c == L'.') {
      while (i < expression.size() && (std::iswdigit(static_cast<wint_t>(expression[i])) || expression[i] == L'.'))
        ++i;
      // The exponent is skipped only when a digit follows it, after an optional sign. In "2e1+x"
      // the number ends at "+", so a parameter e1 is not found; in "2*e1" the number ends at "*"
      // and e1 is read as a word.
      if (i < expression.size() && (expression[i] == L'e' || expression[i] == L'E')) {
        size_t k = i + 1;
        if (k < expression.size() && (expression[k] == L'+' || expression[k] == L'-')) ++k;
        if (k < expression.size() && std::iswdigit(static_cast<wint_t>(expression[k]))) {
          i = k;
          while (i < expression.size() && std::iswdigit(static_cast<wint_t>(expression[i]))) ++i;
        }
      }
    } else if (isNameChar(c)) {
      // The whole run of name characters is taken before comparing. For the name d, "d1+2" gives
      // the run "d1" and no match, while "2*d" gives "d" and matches.
      size_t start = i;
      while (i < expression.size() && isNameChar(expression[i])) ++i;
      if (expression.compare(start, i - start, name) == 0 && i - start == name.size()) return true;
    } else {
      ++i;
    }
  }
  return false;
}

// Asks for the name of an existing parameter until one is given. nullopt when
// cancelled or answered with Enter.
std::optional<Parameter> askExisting(const AcDbObjectId& network, const std::wstring& prompt) {
  for (;;) {
    auto answer = ask(prompt);
    if (!answer) return std::nullopt;
    std::wstring name = trim(*answer);
    if (name.empty()) return std::nullopt;
    // Read again on each round, and the match is returned as a copy because the vector ends with
    // the round.
    std::vector<Parameter> all = parameters(network);
    if (const Parameter* p = byName(all, name)) return *p;
    refuse(L"\nNo parameter is named " + name + L".");
  }
}

// Takes a variable out of its network and erases it.
void discard(const AcDbObjectId& networkId, const AcDbObjectId& id) {
  AcDbAssocNetwork* network = nullptr;
  if (acdbOpenObject(network, networkId, AcDb::kForWrite) != Acad::eOk) return;
  network->removeAction(id, true);
  network->close();
}

// Evaluates a variable's expression into its value.
Acad::ErrorStatus evaluate(AcDbAssocVariable* var, AcString& message) {
  AcDbEvalVariant value;
  Acad::ErrorStatus es = var->evaluateExpression(value, message);
  // The value is stored only after a successful evaluation, so a failure leaves the variable with
  // the value it had. The host's explanation goes back to the caller in message.
  if (es == Acad::eOk) var->setValue(value);
  return es;
}

void newParameter(const AcDbObjectId& networkId) {
  std::vector<Parameter> all = parameters(networkId);
  std::wstring suggested;
  // Finds the lowest free number: with user1 and user3 taken, the suggestion is user2.
  for (int n = 1; suggested.empty(); ++n)
    if (!byName(all, L"user" + std::to_wstring(n))) suggested = L"user" + std::to_wstring(n);
  // A taken name is refused before the expression is asked for.
  std::wstring name;
  std::optional<std::wstring> answer;
  for (;;) {
    answer = ask(L"\nEnter name for new parameter <" + suggested + L">: ");
    if (!answer) return;
    name = trim(*answer);
    if (name.empty()) name = suggested;
    if (!byName(all, name)) break;
    refuse(L"\nA parameter named " + name + L" exists already.");
  }
  answer = ask(L"\nEnter expression for " + name + L": ");
  if (!answer) return;
  std::wstring expression = trim(*answer);
  if (expression.empty()) return;

  auto refused = [&](Acad::ErrorStatus es, const AcString& message) {
    sim::acad::failCommand(L"\nCannot create parameter " + name + L": " + reason(message, es));
  };
  AcDbObjectId id;
  auto* fresh = new AcDbAssocVariable;
  // Once the database accepts the object it owns it, and from then on the object is closed, never
  // deleted. Before that it still belongs to this function, so a refusal has to delete it.
  Acad::ErrorStatus es = networkId.database()->addAcDbObject(id, fresh);
  if (es != Acad::eOk) {
    delete fresh;
    return refused(es, AcString());
  }
  fresh->close();
  AcDbAssocNetwork* network = nullptr;
  es = acdbOpenObject(network, networkId, AcDb::kForWrite);
  // The variable joins the network before it has a name or an expression, so both are checked and
  // set on it as a member of that network.
  if (es == Acad::eOk) {
    es = network->addAction(id, true);
    network->close();
  }
  AcDbAssocVariable* var = nullptr;
  if (es == Acad::eOk) es = acdbOpenObject(var, id, AcDb::kForWrite);
  AcString message;
  if (es == Acad::eOk) {
    // Each step runs only while es is still eOk, which keeps the status and message of the first
    // failure for the report. In setExpression the two flags ask for a check against cyclic
    // dependencies and for the links to the variables it uses to be updated. Setting the
    // expression does not give the value; evaluate does that.
    es = var->validateNameAndExpression(name.c_str(), expression.c_str(), message);
    if (es == Acad::eOk) es = var->setName(name.c_str(), true);
    if (es == Acad::eOk) es = var->setExpression(expression.c_str(), L"", true, true, message);
    if (es == Acad::eOk) es = evaluate(var, message);
    var->close();
  }
  if (es == Acad::eOk) {
    // Announced with its handle, so that a script can name it afterwards.
    show(L"\nParameter " + name + L" created: handle " + handleText(id) + L".");
    return;
  }
  // A refused parameter leaves nothing behind.
  AcDbObject* orphan = nullptr;
  // Opened for read first to learn how far the creation got. A variable the network already owns
  // must go out through the network, so that its list of actions keeps no entry for it; one that
  // never got there is erased directly. It is closed in between because an object open for read
  // cannot be opened again for write.
  if (acdbOpenAcDbObject(orphan, id, AcDb::kForRead) == Acad::eOk) {
    AcDbObjectId owner = orphan->ownerId();
    orphan->close();
    if (owner == networkId) {
      discard(networkId, id);
    } else if (acdbOpenAcDbObject(orphan, id, AcDb::kForWrite) == Acad::eOk) {
      orphan->erase();
      orphan->close();
    }
  }
  refused(es, message);
}

void editParameter(const AcDbObjectId& networkId) {
  auto p = askExisting(networkId, L"\nEnter name of parameter to edit: ");
  if (!p) return;
  auto answer = ask(L"\nEnter new expression for " + p->name + L" <" + p->expression + L">: ");
  if (!answer) return;
  std::wstring expression = trim(*answer);
  // Enter, or the same expression again, leaves the variable untouched and is not a failure.
  if (expression.empty() || expression == p->expression) return;
  AcDbAssocVariable* var = nullptr;
  Acad::ErrorStatus es = acdbOpenObject(var, p->id, AcDb::kForWrite);
  AcString message;
  if (es == Acad::eOk) {
    // Name and expression are validated as a pair, so the current name goes along with the new
    // expression.
    es = var->validateNameAndExpression(var->name(), expression.c_str(), message);
    if (es == Acad::eOk) es = var->setExpression(expression.c_str(), L"", true, true, message);
    if (es == Acad::eOk) {
      es = evaluate(var, message);
      // An expression that cannot be evaluated is not kept.
      if (es != Acad::eOk) {
        // The old expression is put back and evaluated again so that text and value match. Its
        // messages go to a separate string, because message must still say why the new expression
        // was refused.
        AcString ignored;
        if (var->setExpression(p->expression.c_str(), L"", true, true, ignored) == Acad::eOk) evaluate(var, ignored);
      }
    }
    var->close();
  }
  if (es != Acad::eOk)
    sim::acad::failCommand(L"\nCannot change parameter " + p->name + L": " + reason(message, es));
}

void renameParameter(const AcDbObjectId& networkId) {
  auto p = askExisting(networkId, L"\nEnter name of parameter to rename: ");
  if (!p) return;
  auto answer = ask(L"\nEnter new name for " + p->name + L": ");
  if (!answer) return;
  std::wstring name = trim(*answer);
  if (name.empty() || name == p->name) return;
  AcDbAssocVariable* var = nullptr;
  Acad::ErrorStatus es = acdbOpenObject(var, p->id, AcDb::kForWrite);
  AcString message;
  if (es == Acad::eOk) {
    // The reverse of an edit: the new name is checked together with the expression the variable
    // already has.
    es = var->validateNameAndExpression(name.c_str(), var->expression(), message);
    // The expressions that name it follow.
    if (es == Acad::eOk) es = var->setName(name.c_str(), true);
    var->close();
  }
  if (es != Acad::eOk)
    sim::acad::failCommand(L"\nCannot rename parameter " + p->name + L": " + reason(message, es));
}

void deleteParameter(const AcDbObjectId& networkId) {
  auto p = askExisting(networkId, L"\nEnter name of parameter to delete: ");
  if (!p) return;
  // Collects the other parameters whose expressions use this one; deleting it would leave them
  // naming something that is gone. If width is "2*d", deleting d fails with "width uses it"; with
  // two users the text becomes "a, b use it", the comma deciding between "uses" and "use".
  std::wstring users;
  for (const Parameter& other : parameters(networkId))
    if (other.id != p->id && names(other.expression, p->name)) users += (users.empty() ? L"" : L", ") + other.name;
  if (!users.empty()) {
    sim::acad::failCommand(L"\nCannot delete " + p->name + L": " + users + L" use" +
                           (users.find(L',') == std::wstring::npos ? L"s" : L"") + L" it.");
    return;
  }
  AcDbAssocNetwork* network = nullptr;
  Acad::ErrorStatus es = acdbOpenObject(network, networkId, AcDb::kForWrite);
  if (es == Acad::eOk) {
    // The flag erases the variable as well as taking it out of the network.
    es = network->removeAction(p->id, true);
    network->close();
  }
  if (es != Acad::eOk)
    sim::acad::failCommand(L"\nCannot delete parameter " + p->name + L": " + acadErrorStatusText(es));
}

// One line per parameter, its columns aligned.
void listParameters(const AcDbObjectId& networkId) {
  std::vector<Parameter> all = parameters(networkId);
  if (all.empty()) {
    show(L"\nNo parameters.");
    return;
  }
  std::vector<std::vector<std::wstring>> rows;
  for (const Parameter& p : all) {
    std::vector<std::wstring> row{p.name, L"[" + handleText(p.id) + L"]", L"expression: " + p.expression,
                                  L"value: " + p.value};
    // The description comes last and only when there is one, so rows have four or five cells and
    // the columns before it stay in line.
    if (!p.description.empty()) row.push_back(L"description: " + p.description);
    rows.push_back(std::move(row));
  }
  std::vector<size_t> widths;
  for (const auto& row : rows) {
    // Rows differ in length, so the list of widths grows to the longest row seen, new columns
    // starting at 0.
    widths.resize(std::max(widths.size(), row.size()), 0);
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  for (const auto& row : rows) {
    std::wstring line;
    for (size_t c = 0; c < row.size(); ++c) {
      line += row[c];
      // Pads to the widest cell plus two spaces: with "d" and "width" in a column of width 5, "d"
      // gets 5 - 1 + 2 = 6 spaces. The last cell gets none, so lines have no trailing blanks.
      if (c + 1 < row.size()) line += std::wstring(widths[c] - row[c].size() + 2, L' ');
    }
    show(L"\n" + line);
  }
}

}  // namespace

void cmdParameters() {
  AcDbObjectId network = currentNetwork();
  if (network.isNull()) return;
  ACHAR option[32] = {};
  // Applies to the next acedGet call only, so it must stay directly before acedGetKword. The 0
  // leaves Enter allowed; it comes back as RTNONE and is taken as "?", the default shown in the
  // prompt.
  acedInitGet(0, L"New Edit Rename Delete ?");
  int rc = acedGetKword(L"\nEnter an option [New/Edit/Rename/Delete/?] <?>: ", option, 32);
  // Any other result, such as a cancel, ends the command without a message.
  if (rc != RTNORM && rc != RTNONE) return;
  std::wstring chosen = rc == RTNONE ? L"?" : option;
  if (chosen == L"New")
    newParameter(network);
  else if (chosen == L"Edit")
    editParameter(network);
  else if (chosen == L"Rename")
    renameParameter(network);
  else if (chosen == L"Delete")
    deleteParameter(network);
  else
    listParameters(network);
}

}  // namespace cadconsole
