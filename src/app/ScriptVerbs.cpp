// The one table of script verbs. A new verb is one Add here: its name, how its arguments are
// written, their count, and a parse step returning the run step (usually a call on Automation).

#include <optional>

#include "app/AdAutomation.h"
#include "app/ScriptRunner.h"
#include "app/ServicesAutomation.h"
#include "app/StageAutomation.h"
#include "platform/engine/Reflection.h"

namespace app {

namespace {

using engine::Error;
using engine::Result;
using engine::Status;

// For verbs that take no arguments and cannot fail.
ParseStep Always(const std::function<void(Automation&)>& action) {
    // Both lambdas hold their own copy of the action, because the parameter refers to an object
    // that may be gone once the table is built, while the steps run much later.
    return [action](const std::vector<std::string>&) -> Result<RunStep> {
        return RunStep([action](Automation& a) {
            action(a);
            return Status{};
        });
    };
}

// For verbs whose one argument names a file: any text but an empty one, which names nothing.
ParseStep OnFile(const std::function<Status(Automation&, const std::string&)>& step) {
    return [step](const std::vector<std::string>& args) -> Result<RunStep> {
        // An empty name can get this far as a quoted word with nothing in it.
        if (args[0].empty()) return Error{"needs a file name"};
        // The name is copied because the argument list belongs to Parse and is gone when the step
        // runs. The file is not touched here, so trouble with it shows only at the command's turn.
        return RunStep([step, file = args[0]](Automation& a) { return step(a, file); });
    };
}

// The two numbers after the argument text are the least and most arguments. Parse enforces them
// first, so the steps below use args[0] and args[1] unchecked. An entry that leaves out the last
// member gets RunLength::Brief and counts as no frames in CheckRunLength.
VerbTable MakeStandardVerbs() {
    VerbTable table;
    // The seconds are read here for the run step and again by Parse for the length check. Without
    // the Seconds mark a long wait would slip past the frame limit.
    table.Add({"wait", "SECONDS", 1, 1,
               [](const std::vector<std::string>& args) -> Result<RunStep> {
                   auto seconds = ParseScriptSeconds(args[0]);
                   if (!seconds) return Error{seconds.error()};
                   return RunStep([s = seconds.value()](Automation& a) {
                       a.Wait(s);
                       return Status{};
                   });
               },
               RunLength::Seconds});
    // A count of 0 is accepted: it calls Frames(0) and adds nothing to the script's length.
    table.Add({"frames", "N", 1, 1,
               [](const std::vector<std::string>& args) -> Result<RunStep> {
                   auto count = ParseScriptCount(args[0]);
                   if (!count) return Error{count.error()};
                   return RunStep([n = count.value()](Automation& a) {
                       a.Frames(n);
                       return Status{};
                   });
               },
               RunLength::Frames});
    table.Add({"call", "TARGET OPERATION [ARG]", 2, 3, [](const std::vector<std::string>& args) -> Result<RunStep> {
                   const std::string& target = args[0];
                   // A lone @ has no type name after it, so it is refused like an empty target.
                   if (target.empty() || target == "@") return Error{"the target needs a name (or @Type)"};
                   // Type names are fixed when the program is built, so a misspelt one is a
                   // mistake in the script, found before anything runs.
                   if (target.starts_with("@") && !engine::TypeRegistry::Get().Find(target.substr(1)))
                       return Error{"no component type \"" + target.substr(1) + "\""};
                   // An optional keeps a missing argument apart from an empty one: two words after
                   // the verb pass no value, while a third written as empty quotes passes an empty
                   // string.
                   std::optional<std::string> arg;
                   if (args.size() == 3) arg = args[2];
                   return RunStep([target, op = args[1], arg](Automation& a) { return a.Call(target, op, arg); });
               }});
    table.Add({"click", "NAME", 1, 1, [](const std::vector<std::string>& args) -> Result<RunStep> {
                   if (args[0].empty()) return Error{"needs the name of a button"};
                   // Only the form of the name is checked when the script is read. ClickButton
                   // looks for the object at the command's turn, since earlier commands may have
                   // changed which objects are active.
                   return RunStep([name = args[0]](Automation& a) { return ClickButton(a, name); });
               }});
    table.Add({"set-clock", "DATE-TIME", 1, 1, [](const std::vector<std::string>& args) -> Result<RunStep> {
                   // The instant is worked out once while reading, so a malformed one is reported
                   // before any command has run.
                   auto instant = ParseWallInstant(args[0]);
                   if (!instant) return Error{instant.error()};
                   return RunStep([i = instant.value()](Automation& a) {
                       a.SetClock(i);
                       return Status{};
                   });
               }});
    // Always fits these three because their actions return nothing that could be reported as a
    // failure.
    table.Add({"pause", "", 0, 0, Always([](Automation& a) { a.Pause(); })});
    table.Add({"resume", "", 0, 0, Always([](Automation& a) { a.Resume(); })});
    table.Add({"quit", "", 0, 0, Always([](Automation& a) { a.Quit(); })});
    table.Add({"dump", "FILE", 1, 1, OnFile([](Automation& a, const std::string& file) { return a.Dump(file); })});
    table.Add({"tap", "NAME", 1, 1, [](const std::vector<std::string>& args) -> Result<RunStep> {
                   if (args[0].empty()) return Error{"needs the name of an object with a collider"};
                   // Unlike click, this succeeds once the gesture has been made, whether or not
                   // the object reacted.
                   return RunStep([name = args[0]](Automation& a) { return TapObject(a, name); });
               }});
    table.Add({"tap-at", "X Y", 2, 2, [](const std::vector<std::string>& args) -> Result<RunStep> {
                   // Negative numbers are accepted. The pair is in a 1080 by 2340 reference space,
                   // which TapAt scales to the real screen at run time.
                   auto x = ParseScriptNumber(args[0]);
                   if (!x) return Error{x.error()};
                   auto y = ParseScriptNumber(args[1]);
                   if (!y) return Error{y.error()};
                   return RunStep([p = engine::Vector2{x.value(), y.value()}](Automation& a) { return TapAt(a, p); });
               }});
    table.Add({"drag", "SLOT NAME", 2, 2, [](const std::vector<std::string>& args) -> Result<RunStep> {
                   auto slot = ParseScriptCount(args[0]);
                   if (!slot) return Error{slot.error()};
                   // Reading checks only that the slot is an integer of 0 or more. Whether the
                   // slot and the named object can be found is settled by DragSlotTo at run time,
                   // and its error stops the script.
                   return RunStep([s = slot.value(), name = args[1]](Automation& a) { return DragSlotTo(a, s, name); });
               }});
    table.Add({"enter", "SLOT", 1, 1, [](const std::vector<std::string>& args) -> Result<RunStep> {
                   auto slot = ParseScriptCount(args[0]);
                   if (!slot) return Error{slot.error()};
                   // Moves the pointer to the slot without pressing, for one frame.
                   return RunStep([s = slot.value()](Automation& a) { return EnterSlot(a, s); });
               }});
    table.Add({"network", "on|off", 1, 1, [](const std::vector<std::string>& args) -> Result<RunStep> {
                   // The match is exact, so "On" is refused. With other words ruled out here, the
                   // run step can take whatever is not "on" as off.
                   if (args[0] != "on" && args[0] != "off") return Error{"\"" + args[0] + "\" is not on or off"};
                   return RunStep([on = args[0] == "on"](Automation& a) {
                       SetNetwork(a, on);
                       return Status{};
                   });
               }});
    table.Add({"key", "NAME", 1, 1, [](const std::vector<std::string>& args) -> Result<RunStep> {
                   auto key = engine::KeyFromName(args[0]);
                   if (!key) return Error{"\"" + args[0] + "\" is not a key (F1 to F12, Escape, Up, Down, Enter)"};
                   // The key was resolved while reading, so the step holds the key itself and no
                   // name lookup is left to fail during the run.
                   return RunStep([k = *key](Automation& a) {
                       PressKey(a, k);
                       return Status{};
                   });
               }});
    table.Add({"screenshot", "FILE", 1, 1,
               OnFile([](Automation& a, const std::string& file) { return a.Screenshot(file); })});
    // Ads: the profile is read when the script is, so a bad one stops it before anything runs.
    table.Add({"ad-watch", "", 0, 0, [](const std::vector<std::string>&) -> Result<RunStep> {
                   // Always would not do here: it drops the action's result and reports success,
                   // while the Status from AdWatch has to reach the runner to stop the script.
                   return RunStep([](Automation& a) { return AdWatch(a); });
               }});
    table.Add({"ad-close", "", 0, 0, [](const std::vector<std::string>&) -> Result<RunStep> {
                   return RunStep([](Automation& a) { return AdClose(a); });
               }});
    table.Add({"ad-profile", "FILE", 1, 1, [](const std::vector<std::string>& args) -> Result<RunStep> {
                   if (args[0].empty()) return Error{"needs a file name"};
                   auto profile = engine::ads::LoadAdProfile(args[0]);
                   if (!profile) return Error{profile.error()};
                   // The step keeps the loaded profile, so a change to the file after the script
                   // was read has no effect on this run.
                   return RunStep([p = profile.value()](Automation& a) { return SetAdProfile(a, p); });
               }});
    // In contrast to ad-profile, the file is not opened while the script is read; a missing or
    // malformed one fails only at this command's turn, after the earlier ones have run.
    table.Add({"remote-config", "FILE", 1, 1,
               OnFile([](Automation& a, const std::string& file) { return DeliverRemoteConfig(a, file); })});
    return table;
}

}  // namespace

const VerbTable& StandardVerbs() {
    // Built on the first call and kept until the program ends, which satisfies a ScriptRunner that
    // holds only a reference to it.
    static const VerbTable table = MakeStandardVerbs();
    return table;
}

}  // namespace app
