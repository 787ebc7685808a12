// The command stack and the running of commands.
#include <algorithm>
#include <cstdarg>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "accmd.h"
#include "aced.h"
#include "acedCmdNF.h"
#include "hoststate.h"
#include "sim/host.h"
#include "sim/undo.h"

// Keeps the registered commands in named groups and runs them by typed name, from the top level
// through runCommand or inside another command through acedCommandS. Both copy the name and
// function out of the stack, set the shared RunState, tell reactors of the start, call the
// function, and turn the marks it left into a notification and a result. The marks come from
// failCommand and markCommandCancelled while the function runs. runCommand wraps its command in an
// undo group; acedCommandS opens none, but swaps in the given answers as input and afterwards
// restores the outer command's state.
ACRX_NO_CONS_DEFINE_MEMBERS(AcEdCommand, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcEdCommandIterator, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcEdCommandStack, AcRxObject)

bool sim::acad::detail::sameName(const std::wstring& a, const std::wstring& b) {
  // The sizes are compared first because this form of std::equal reads as many characters of b as
  // a has, and would run past a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
           return std::towupper(static_cast<wint_t>(x)) == std::towupper(static_cast<wint_t>(y));
         });
}

namespace {
using sim::acad::detail::sameName;

// A command name is one word: typed at the command line, a space ends it.
bool validName(const ACHAR* name) {
  if (!name || !*name) return false;
  for (const ACHAR* p = name; *p; ++p)
    if (std::iswspace(static_cast<wint_t>(*p)) || std::iswcntrl(static_cast<wint_t>(*p))) return false;
  return true;
}

// Owns copies of its names, so the pointers it returns stay good until the command is removed,
// whatever the caller does with its own strings.
class Command : public AcEdCommand {
 public:
  Command(std::wstring group, std::wstring global, std::wstring local, Adesk::Int32 flags, AcRxFunctionPtr fn,
          AcEdUIContext* context, int code)
      : mGroup(std::move(group)), mGlobal(std::move(global)), mLocal(std::move(local)), mFlags(flags), mFn(fn),
        mContext(context), mCode(code) {}
  AcRxFunctionPtr functionAddr() const override { return mFn; }
  const ACHAR* globalName() const override { return mGlobal.c_str(); }
  const ACHAR* localName() const override { return mLocal.c_str(); }
  const ACHAR* groupName() const override { return mGroup.c_str(); }
  Adesk::Int32 commandFlags() const override { return mFlags; }
  int functionCode() const override { return mCode; }
  AcEdUIContext* UIContext() const override { return mContext; }

 private:
  std::wstring mGroup, mGlobal, mLocal;
  Adesk::Int32 mFlags;
  AcRxFunctionPtr mFn;
  AcEdUIContext* mContext;
  int mCode;
};

// A group lasts only while it has commands: addCommand makes it along with its first one and
// removeCmd drops it with its last.
struct Group {
  std::wstring name;
  // Held by pointer so that a command stays at its address when this vector or the vector of
  // groups grows; addCommand and the lookups hand that address out.
  std::vector<std::unique_ptr<Command>> commands;  // in the order added
};

// Walks a list of pointers taken when it was made. Commands added later are not seen, and those in
// the list must not be removed while it is in use.
class CommandIterator : public AcEdCommandIterator {
 public:
  explicit CommandIterator(std::vector<const Command*> commands) : mCommands(std::move(commands)) {}
  bool done() const override { return mPos >= mCommands.size(); }
  // Tells whether there is a command after the step. With two commands the first call returns true
  // and the second false; further calls stay at the end.
  bool next() override {
    if (!done()) ++mPos;
    return !done();
  }
  const AcEdCommand* command() const override { return done() ? nullptr : mCommands[mPos]; }
  const ACHAR* commandGroup() const override { return done() ? nullptr : mCommands[mPos]->groupName(); }

 private:
  std::vector<const Command*> mCommands;
  size_t mPos = 0;
};

class CommandStack : public AcEdCommandStack {
 public:
  Acad::ErrorStatus addCommand(const ACHAR* groupName, const ACHAR* globalName, const ACHAR* localName,
                               Adesk::Int32 flags, AcRxFunctionPtr function, AcEdUIContext* uiContext,
                               int functionCode, HINSTANCE, AcEdCommand** commandOut) override {
    // Cleared before the checks, so a refused call leaves the caller a null pointer.
    if (commandOut) *commandOut = nullptr;
    if (!validName(groupName) || !validName(globalName) || !validName(localName) || !function)
      return Acad::eInvalidInput;
    // Each new name is held against both kinds of name in every group, ignoring case: if a command
    // has the local name LIGNE, no other can take "ligne" as its global name. Tested before a
    // group is made, so a refusal leaves no empty group behind.
    if (taken(globalName) || taken(localName)) return Acad::eDuplicateKey;
    Group* group = findGroup(groupName);
    if (!group) group = &mGroups.emplace_back(Group{groupName, {}});
    group->commands.push_back(
        std::make_unique<Command>(group->name, globalName, localName, flags, function, uiContext, functionCode));
    if (commandOut) *commandOut = group->commands.back().get();
    return Acad::eOk;
  }

  // Looks by global name only, and only within the named group; a local name is answered with
  // eKeyNotFound.
  Acad::ErrorStatus removeCmd(const ACHAR* groupName, const ACHAR* globalName) override {
    Group* group = groupName ? findGroup(groupName) : nullptr;
    if (!group || !globalName) return Acad::eKeyNotFound;
    auto& cmds = group->commands;
    auto it = std::find_if(cmds.begin(), cmds.end(), [&](auto& c) { return sameName(c->globalName(), globalName); });
    if (it == cmds.end()) return Acad::eKeyNotFound;
    cmds.erase(it);
    if (cmds.empty()) eraseGroup(group);
    return Acad::eOk;
  }

  Acad::ErrorStatus removeGroup(const ACHAR* groupName) override {
    Group* group = groupName ? findGroup(groupName) : nullptr;
    if (!group) return Acad::eKeyNotFound;
    eraseGroup(group);
    return Acad::eOk;
  }

  // A name as typed: "_" asks for a global name, "." for the built-in
  // definition (there is no redefinition, so it changes nothing); both may stand
  // in either order. A global name may itself be written with its underscore.
  AcEdCommand* lookupCmd(const ACHAR* name, bool globalFlag, bool /*allGroups*/) override {
    if (!name) return nullptr;
    std::wstring rest(name);
    bool underscore = false, dot = false;
    // Strips at most one of each mark: "._LINE" leaves "LINE" with both set, while "__FOO" leaves
    // "_FOO", because the second underscore already belongs to the name.
    while (!rest.empty()) {
      if (rest[0] == L'_' && !underscore)
        underscore = true;
      else if (rest[0] == L'.' && !dot)
        dot = true;
      else
        break;
      rest.erase(0, 1);
    }
    if (rest.empty()) return nullptr;
    if (underscore || globalFlag) {
      // For "_FOO" the global name "FOO" is tried first, then "_FOO" itself. With globalFlag alone
      // there is no second try, and local names are not searched in either case.
      if (Command* c = findGlobal(rest)) return c;
      return underscore ? findGlobal(L"_" + rest) : nullptr;
    }
    if (Command* c = findLocal(rest)) return c;
    return findGlobal(rest);
  }
  AcEdCommand* lookupGlobalCmd(const ACHAR* name) override { return name ? findGlobal(name) : nullptr; }
  AcEdCommand* lookupLocalCmd(const ACHAR* name) override { return name ? findLocal(name) : nullptr; }

  AcEdCommandIterator* iterator() override {
    std::vector<const Command*> all;
    for (const Group& g : mGroups)
      for (const auto& c : g.commands) all.push_back(c.get());
    // The caller deletes the iterator.
    return new CommandIterator(std::move(all));
  }

  void clear() { mGroups.clear(); }

 private:
  Group* findGroup(const std::wstring& name) {
    for (Group& g : mGroups)
      if (sameName(g.name, name)) return &g;
    return nullptr;
  }
  void eraseGroup(Group* group) {
    // The position is worked out from the address, so group must point into mGroups. It is not
    // valid afterwards, nor are pointers to the groups behind it, which move up.
    mGroups.erase(mGroups.begin() + (group - mGroups.data()));
  }
  // Returns the first match in the order of groups and of commands within them; pick chooses which
  // name is compared.
  template <class Pick>
  Command* find(const std::wstring& name, Pick pick) {
    for (Group& g : mGroups)
      for (auto& c : g.commands)
        if (sameName(pick(*c), name)) return c.get();
    return nullptr;
  }
  Command* findGlobal(const std::wstring& name) {
    return find(name, [](const Command& c) { return c.globalName(); });
  }
  Command* findLocal(const std::wstring& name) {
    return find(name, [](const Command& c) { return c.localName(); });
  }
  // Global and local names share one space: a typed name must lead to one command.
  bool taken(const std::wstring& name) { return findGlobal(name) || findLocal(name); }

  std::vector<Group> mGroups;  // in the order they were made
};

CommandStack& commandStack() {
  static CommandStack* stack = new CommandStack;  // modules may remove commands while the process exits
  return *stack;
}

// State shared by the top-level run and the nested ones. The marks belong to the innermost command
// running; queued belongs to none and outlives them.
struct RunState {
  bool active = false;
  bool cancelled = false;
  bool failed = false;
  std::vector<std::wstring> queued;
};
RunState& runState() {
  static RunState state;
  return state;
}

// What the last command that failed said, for a script's report of its line.
std::wstring& failureText() {
  static std::wstring text;
  return text;
}

// Text of blanks alone gives an empty string. For "  LINE " the first kept character is at 2 and
// the last at 5, so 5 - 2 + 1 = 4 are taken.
std::wstring trimmed(const std::wstring& s) {
  const auto first = s.find_first_not_of(L" \t\r\n");
  if (first == std::wstring::npos) return std::wstring();
  return s.substr(first, s.find_last_not_of(L" \t\r\n") - first + 1);
}
}  // namespace

AcEdCommandStack* acedRegCmdsPtr() { return &commandStack(); }

// Only stores a copy; nothing is evaluated until someone collects the queue with
// takeQueuedExpressions.
int ads_queueexpr(const ACHAR* expression) {
  if (!expression) return RTERROR;
  runState().queued.emplace_back(expression);
  return RTNORM;
}

namespace sim::acad {

CommandOutcome runCommand(const std::wstring& typed) {
  RunState& state = runState();
  if (state.active) return CommandOutcome::kFailed;  // a command does not start another here
  const std::wstring name = trimmed(typed);
  // Blank input becomes an empty name, which lookupCmd does not find, so it is reported as an
  // unknown command.
  AcEdCommand* cmd = commandStack().lookupCmd(name.c_str(), false, true);
  if (!cmd) {
    detail::notifyUnknownCommand(name.c_str());
    return CommandOutcome::kUnknown;
  }
  // The command may be removed while it runs (its module unloaded).
  const std::wstring global = cmd->globalName();
  const std::wstring local = cmd->localName();  // what U shows of it
  const AcRxFunctionPtr function = cmd->functionAddr();
  // Clears what the last command left and marks this one active. The destructor undoes this on a
  // normal return and on an exception alike, so a throwing command cannot block later ones or
  // leave its undo group open.
  struct Active {
    RunState& s;
    explicit Active(RunState& s) : s(s) {
      s.active = true;
      s.cancelled = s.failed = false;
      failureText().clear();
    }
    ~Active() {
      s.active = false;
      endUndoGroup();
    }
  } active(state);
  beginUndoGroup(local);

  detail::notifyCommandWillStart(global.c_str());
  try {
    function();
  } catch (...) {
    // Reactors that were told it started hear that it ended, before the exception goes on.
    detail::notifyCommandFailed(global.c_str());
    throw;
  }
  CommandOutcome outcome = CommandOutcome::kEnded;
  // A command marked both cancelled and failed counts as cancelled. Reactors are told while the
  // run is still active and its undo group open, so a runCommand call from one of them is refused.
  if (state.cancelled) {
    outcome = CommandOutcome::kCancelled;
    detail::notifyCommandCancelled(global.c_str());
  } else if (state.failed) {
    outcome = CommandOutcome::kFailed;
    detail::notifyCommandFailed(global.c_str());
  } else {
    detail::notifyCommandEnded(global.c_str());
  }
  return outcome;
}

// Puts the message on a line of its own: "Bad" is written as "\nBad", and "\nBad" as it is. The
// text is kept as given, even with no command running, but only a running command is marked
// failed.
void failCommand(const std::wstring& message) {
  if (!message.empty()) commandLineWrite(message[0] == L'\n' ? message : L"\n" + message);
  if (runState().active) runState().failed = true;
  failureText() = message;
}

// Holds until the next failCommand or the start of the next runCommand. A nested command does not
// clear it.
const std::wstring& failureMessage() { return failureText(); }

bool commandActive() { return runState().active; }

std::vector<std::wstring> takeQueuedExpressions() {
  std::vector<std::wstring> taken;
  // The swap empties the queue at once, so expressions queued while the caller works through these
  // wait for the next call.
  taken.swap(runState().queued);
  return taken;
}

// Does nothing when no command is running.
void detail::markCommandCancelled() {
  if (runState().active) runState().cancelled = true;
}

// Removes the commands, the queue and the marks. The active flag is left to the guards of runs in
// progress, which reset it as they end.
void detail::resetCommands() {
  commandStack().clear();
  RunState& state = runState();
  state.queued.clear();
  state.cancelled = state.failed = false;
}

}  // namespace sim::acad

namespace {

// A nested command's answers: the strings given with it, in order.
class GivenAnswers : public sim::acad::InputSource {
 public:
  explicit GivenAnswers(std::vector<std::wstring> answers) : mAnswers(std::move(answers)) {}
  std::optional<std::wstring> nextLine(const std::wstring&) override {
    // Running out is told by nullopt, which differs from an empty string: that is an answer of its
    // own.
    if (mNext >= mAnswers.size()) return std::nullopt;
    return mAnswers[mNext++];
  }

 private:
  std::vector<std::wstring> mAnswers;
  size_t mNext = 0;
};

}  // namespace

// Runs a command from inside another with its answers given. The arguments are pairs of RTSTR and
// a string, ended by RTNONE or 0: RTSTR, L"_LINE", RTSTR, L"0,0", RTNONE runs _LINE with the one
// answer "0,0".
int acedCommandS(int rtype, ...) {
  std::vector<std::wstring> tokens;
  va_list args;
  va_start(args, rtype);
  bool strings = true;
  for (int type = rtype; type != RTNONE && type != 0; type = va_arg(args, int)) {
    if (type != RTSTR) {
      strings = false;  // its value's type is unknown: nothing after it can be read
      break;
    }
    const ACHAR* value = va_arg(args, const ACHAR*);
    tokens.emplace_back(value ? value : L"");
  }
  va_end(args);
  // A list with any other type is refused whole, before anything is written or run.
  if (!strings || tokens.empty()) return RTERROR;

  const std::wstring name = trimmed(tokens.front());
  sim::acad::commandLineWrite(L"\nCommand: " + name);
  AcEdCommand* cmd = commandStack().lookupCmd(name.c_str(), false, true);
  if (!cmd) {
    sim::acad::detail::notifyUnknownCommand(name.c_str());
    sim::acad::commandLineWrite(L"\nUnknown command \"" + name + L"\".  Press F1 for help.");
    return RTERROR;
  }
  // Copied out, since the command may be removed while it runs.
  const std::wstring global = cmd->globalName();
  const AcRxFunctionPtr function = cmd->functionAddr();

  // The caller's command goes on afterwards as it was: its own answers, its
  // own cancelled and failed marks.
  GivenAnswers answers(std::vector<std::wstring>(tokens.begin() + 1, tokens.end()));
  // Saves the outer run's marks and input source, and puts them back on return or exception.
  // Declared after answers, it is destroyed before it, so the old source is back while the answers
  // still exist.
  struct Nested {
    RunState& s;
    RunState outer;
    sim::acad::InputSource* source;
    // The saved copy leaves queued empty and the destructor does not restore it: expressions the
    // nested command queues stay in the shared queue.
    Nested(RunState& s, sim::acad::InputSource* answers)
        : s(s), outer{s.active, s.cancelled, s.failed, {}}, source(sim::acad::detail::swapInputSource(answers)) {
      s.active = true;
      s.cancelled = s.failed = false;
    }
    ~Nested() {
      sim::acad::detail::swapInputSource(source);
      s.active = outer.active;
      s.cancelled = outer.cancelled;
      s.failed = outer.failed;
    }
  } nested(runState(), &answers);

  sim::acad::detail::notifyCommandWillStart(global.c_str());
  try {
    function();
  } catch (...) {
    sim::acad::detail::notifyCommandFailed(global.c_str());
    throw;
  }
  RunState& state = runState();
  // The marks have to be read before the guard restores the outer ones. A nested cancel or failure
  // thus reaches the caller only as the return code, and the outer command is not marked by it.
  if (state.cancelled) {
    sim::acad::detail::notifyCommandCancelled(global.c_str());
    return RTCAN;
  }
  if (state.failed) {
    sim::acad::detail::notifyCommandFailed(global.c_str());
    return RTERROR;
  }
  sim::acad::detail::notifyCommandEnded(global.c_str());
  return RTNORM;
}
