// The stand-in host's headless forms: descriptions, scripted runs and the
// form selectors.
#include "qvhost/HostForms.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "boundary/FourCC.h"
#include "boundary/HostSelectors.h"
#include "boundary/HostServiceSelectors.h"
#include "platform/gdi/WinGdi.h"
#include "platform/toolbox/TbxHandles.h"
#include "platform/toolbox/TbxResources.h"
#include "platform/toolbox/TbxWindows.h"
#include "qvhost/HostBytes.h"
#include "qvhost/HostCharacters.h"
#include "qvhost/HostFormPicture.h"

namespace {

// Used as the key for every case-insensitive lookup in this file (forms, descriptions, objects,
// area cells, scripts). Each byte goes through unsigned char first because passing a negative char
// to std::tolower is undefined.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The object name at +310: zero-terminated, within the field.
std::string ObjectName(const HostParamBlock& block) {
  // strnlen stops at 80 bytes, so a name with no terminator inside the field gives its first 80
  // bytes instead of reading on.
  return std::string(reinterpret_cast<const char*>(block.text2), strnlen(reinterpret_cast<const char*>(block.text2), 80));
}

// Words of a description line; a quoted word may hold spaces.
std::vector<std::string> Words(const std::string& line) {
  // Example: `object "Save all" button 10 20` gives the words object, Save all, button, 10 and 20.
  // Runs of spaces between words produce no empty words, but `""` gives one empty word.
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    // A quote with no closing quote takes the rest of the line as one word, and the scan ends
    // there.
    if (line[i] == '"') {
      const size_t end = line.find('"', i + 1);
      words.push_back(line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
      i = end == std::string::npos ? line.size() : end + 1;
    } else {
      size_t end = i;
      while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
      words.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

// The whole word must parse: "12px" fails because end stops at 'p'. The empty check matters
// because strtod leaves end at the start of an empty string, where *end is already 0.
bool Number(const std::string& word, double& value) {
  char* end = nullptr;
  value = std::strtod(word.c_str(), &end);
  return !word.empty() && end != nullptr && *end == 0;
}

// Splits a list at each '|'. "a||b" gives a, "" and b, and "" gives no items. A trailing bar adds
// nothing: "a|" gives only a, because getline fails at the end of the stream.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> items;
  if (text.empty()) return items;
  std::string item;
  std::istringstream in(text);
  while (std::getline(in, item, '|')) items.push_back(item);
  return items;
}

// A real as an entry shows it: at most six significant digits, no
// trailing zeros.
std::string RealText(double value) {
  // %g keeps six significant digits: 2.0 gives "2", 0.5 gives "0.5", 1234567 gives "1.23457e+06".
  // Expect compares these texts, so an expected real must be written the same way.
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Joins with '|', the format Split reads, so Expect can compare a list with one string. {"a", "b"}
// gives "a|b" and an empty list gives "".
std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i == 0 ? "" : "|") + items[i];
  return out;
}

// The events a user area hears from the form.
constexpr uint16_t kAreaEventMouseDown = 1;
constexpr uint16_t kAreaEventMouseUp = 2;
constexpr uint16_t kAreaEventKeyDown = 3;
constexpr uint16_t kAreaEventKeyUp = 4;
constexpr uint16_t kAreaEventUpdate = 6;
// A click of the script comes this long after the one before (longer than
// a double click's time), so that separate clicks never join.
constexpr uint32_t kTicksBetweenClicks = 120;

// The names of the form's user areas that have a routine: a copy, since
// the module may change the form's objects while an area handles an event.
std::vector<std::string> UserAreaNames(const HostForms::Form& form) {
  // The areas are listed in the form's object order, so StartUserAreas and CloseUserAreas send
  // create and delete events in that order. Objects without a routine are left out.
  std::vector<std::string> names;
  for (const HostForms::Object& object : form.objects)
    if (object.drawRoutine != 0) names.push_back(object.name);
  return names;
}

// Define refuses any kind not in this list. The kind "pending" is made only by AnswerObject, never
// by a description.
const char* const kKinds[] = {"button", "check", "radio", "entry", "list", "popup", "tab", "picture", "user", "chooser"};

// The value of an object as a long: its selection for lists, radio groups
// and tabs, else its value.
void SetFromText(HostForms::Object& object, const std::string& text) {
  // Text, real and value are all set from the one text, so Expect on any of them agrees. "12.7"
  // gives real 12.7 and value 12, and non-numeric text gives 0 for both.
  object.text = text;
  object.real = std::atof(text.c_str());
  object.value = std::atoi(text.c_str());
  // A field chooser (one of the form's, or made at run time) is set to a
  // field as "table.field".
  int table = 0, field = 0;
  // Both numbers must parse. "3.5" on a chooser gives table 3, field 5, while "3" leaves table and
  // field as they were.
  if ((object.kind == "chooser" || object.kind == "user") && std::sscanf(text.c_str(), "%d.%d", &table, &field) == 2) {
    object.table = static_cast<int16_t>(table);
    object.field = static_cast<int16_t>(field);
  }
}

}  // namespace

// One form instance, from the new-form selector until close or release, kept in fOpen under its
// reference. Before the form opens, `form` only collects pending objects named by object
// selectors.
struct HostForms::Open {
  // Replaced by a fresh reference when the form opens, so the reference given by the new-form
  // selector stops working after the open.
  uint32_t ref = 0;
  Form form;
  // Stored by the set-owner selector and given back by the get-owner selector.
  uintptr_t owner = 0;
  // Made when the form opens. Close and the destructor dispose of it.
  Tbx::WindowRef window = nullptr;
  // Set only by a successful open. It decides whether unknown object names become pending objects,
  // whether a release counts as a failure, and whether this form makes a later open nested.
  bool opened = false;
  bool modeless = false;
  // Set by the end-run selector and cleared at the start of each step. PlayAction reads it after
  // sending presses to decide whether the step is over.
  bool ended = false;
  // The tab page shown. Objects with page 0 are on every page.
  int16_t page = 1;
  std::string title;
  // Begin-changes adds one and end-changes subtracts one. It must be back to 0 when the form
  // closes.
  int32_t changes = 0;
  std::deque<Action> script;
  // True only when a queued script matching this form's name was taken at open.
  bool scripted = false;
  // The modeless step routine and its parameter.
  HostFormStepRoutine step = nullptr;
  uint32_t parameter = 0;
  // The details of the last drop, for -237.
  std::string dropName, dropText;
  // The slots of the user areas, by lower-case name: each keeps the
  // module's object of its area at a fixed address.
  std::map<std::string, std::unique_ptr<void*>> cells;
  // Makes StartUserAreas send the create events once per form, however many steps follow.
  bool areasStarted = false;
};

HostForms::HostForms(Logger log) : fLog(std::move(log)) {}

// Disposes of the window of each form still open. No delete events are sent to user areas here.
HostForms::~HostForms() {
  for (auto& [ref, open] : fOpen)
    if (open->window != nullptr) Tbx::DisposeWindow(open->window);
}

// Parses a form description line by line: `size W H` and `object NAME KIND LEFT TOP WIDTH HEIGHT
// [key value]...`. The form is stored only after every line parsed, so a failure leaves any
// earlier definition under this name as it was. The error reads "name:line: why".
bool HostForms::Define(const std::string& name, const std::string& text, std::string* error) {
  Form form;
  form.name = name;
  std::istringstream in(text);
  std::string line;
  int32_t number = 0;
  // `number` is captured by reference, so the error names the line being parsed when the failure
  // happens.
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = name + ":" + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    const std::vector<std::string> w = Words(line);
    // Blank lines and lines starting with '#' are skipped. An empty first word from `""` reads its
    // terminating zero, so it is not skipped as a comment.
    if (w.empty() || w[0][0] == '#') continue;
    double n[4];
    if (w[0] == "size") {
      // Exactly two positive numbers are needed. Fractions are truncated when stored.
      if (w.size() != 3 || !Number(w[1], n[0]) || !Number(w[2], n[1]) || n[0] <= 0 || n[1] <= 0)
        return fail("size takes a width and a height");
      form.width = static_cast<int32_t>(n[0]);
      form.height = static_cast<int32_t>(n[1]);
      continue;
    }
    // Every other line must be an object line with at least the seven leading words.
    if (w[0] != "object" || w.size() < 7) return fail("expected: object NAME KIND LEFT TOP WIDTH HEIGHT");
    Object object;
    object.name = w[1];
    object.kind = w[2];
    if (std::find(std::begin(kKinds), std::end(kKinds), object.kind) == std::end(kKinds))
      return fail("unknown kind " + object.kind);
    for (int i = 0; i < 4; ++i)
      if (!Number(w[3 + i], n[i])) return fail("bad rectangle");
    // Stored as top, left, bottom, right. Example: LEFT 10, TOP 20, WIDTH 100, HEIGHT 24 gives
    // {20, 10, 44, 110}.
    object.rect[0] = static_cast<int16_t>(n[1]);
    object.rect[1] = static_cast<int16_t>(n[0]);
    object.rect[2] = static_cast<int16_t>(n[1] + n[3]);
    object.rect[3] = static_cast<int16_t>(n[0] + n[2]);
    // The words after the rectangle are key and value pairs. An odd word at the end has no value
    // and fails.
    for (size_t i = 7; i < w.size(); i += 2) {
      if (i + 1 >= w.size()) return fail("no value for " + w[i]);
      const std::string& key = w[i];
      const std::string& value = w[i + 1];
      double x = 0;
      // "value" and "real" must be numeric but "text" may be anything. All three go through
      // SetFromText, so `value 3` also sets text "3" and real 3.
      if (key == "text" || key == "value" || key == "real") {
        if (key != "text" && !Number(value, x)) return fail("bad number " + value);
        SetFromText(object, value);
      } else if (key == "items") {
        object.items = Split(value);
      } else if (key == "page" || key == "table" || key == "field") {
        if (!Number(value, x)) return fail("bad number " + value);
        if (key == "page") object.page = static_cast<int32_t>(x);
        if (key == "table") object.table = static_cast<int16_t>(x);
        if (key == "field") object.field = static_cast<int16_t>(x);
      } else {
        return fail("unknown key " + key);
      }
    }
    form.objects.push_back(std::move(object));
  }
  // The name is keyed in lower case, so defining "Main" after "main" replaces it.
  fForms[Lower(name)] = std::move(form);
  return true;
}

// Records every QFRM resource of just this file (the Count1 and Get1 calls) as an unparsed
// description under its resource name. FindForm parses it at the first lookup. The return value is
// the number of resources read.
int32_t HostForms::LoadFrom(int16_t resourceFile, std::string*) {
  // The current resource file is restored at the end, so the caller's later resource lookups still
  // go to its own file.
  const int16_t previous = Tbx::CurResFile();
  Tbx::UseResFile(resourceFile);
  const Tbx::ResType type = FourCC("QFRM");
  int32_t defined = 0;
  const int16_t count = Tbx::Count1Resources(type);
  for (int16_t i = 1; i <= count; ++i) {
    const Tbx::Handle h = Tbx::Get1IndResource(type, i);
    // Resources that give no handle are skipped and not counted.
    if (h == 0) continue;
    int16_t id = 0;
    Tbx::ResType t = 0;
    uint8_t name[256] = {0};
    Tbx::GetResInfo(h, &id, &t, name);
    const int32_t size = Tbx::GetHandleSize(h);
    // A zero-size resource gives empty text, which later defines a form with no objects and no
    // size.
    std::string text(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) {
      std::memcpy(text.data(), Tbx::HLock(h), text.size());
      Tbx::HUnlock(h);
    }
    const std::string formName = Pascal(name);
    // Any form already parsed under this name is dropped, so the resource's description replaces
    // it at the next lookup.
    fForms.erase(Lower(formName));
    fDescriptions[Lower(formName)] = {formName, std::move(text)};
    ++defined;
  }
  Tbx::UseResFile(previous);
  return defined;
}

// Parses a pending description on first lookup. The description is taken out before Define runs,
// so a bad one is reported once, and since LoadFrom dropped any older form, the lookup then finds
// nothing.
const HostForms::Form* HostForms::FindForm(const std::string& name) {
  const std::string key = Lower(name);
  if (auto described = fDescriptions.find(key); described != fDescriptions.end()) {
    // The pair is moved out before erase destroys the map entry.
    const auto [formName, text] = std::move(described->second);
    fDescriptions.erase(described);
    std::string error;
    if (!Define(formName, text, &error)) fFailures.push_back("bad form description: " + error);
  }
  const auto form = fForms.find(key);
  return form != fForms.end() ? &form->second : nullptr;
}

// Asking can parse a pending description, and so can record a failure.
bool HostForms::Has(const std::string& name) { return FindForm(name) != nullptr; }

// Scripts are queued in order. TakeScript hands them to forms as they open.
void HostForms::Script(const std::string& formName, std::vector<Action> actions) {
  fScripts.emplace_back(formName, std::move(actions));
}

// Extends the last queued script when it names the same form, ignoring case; otherwise it starts a
// new one. Example: A:x, a:y, B:z give two scripts, A [x, y] and B [z].
void HostForms::AddToScript(const std::string& formName, Action action) {
  if (fScripts.empty() || Lower(fScripts.back().first) != Lower(formName)) fScripts.emplace_back(formName, std::vector<Action>{});
  fScripts.back().second.push_back(std::move(action));
}

// The swap hands the checks over and leaves fChecks empty, so each check is reported once.
std::vector<HostForms::Check> HostForms::TakeChecks() {
  std::vector<Check> checks;
  checks.swap(fChecks);
  return checks;
}

// Compares one property of an object, named by the action's value, as text with the expected text.
// A wrong object or an unknown property also records a failed check, naming why.
void HostForms::Expect(Open& open, const Action& action) {
  // The form keeps the host's texts; the transcript shows them as UTF-8.
  const std::string head = "form " + open.form.name + " expect " + action.object + " " + action.value + " \"" +
                           MacToUtf8(action.expected) + "\"";
  Object* object = FindObject(open.ref, action.object);
  if (object == nullptr) {
    fChecks.push_back({false, head + " (no such object)"});
    return;
  }
  std::string got;
  const std::string& what = action.value;
  if (what == "value") {
    got = std::to_string(object->value);
  } else if (what == "real") {
    got = RealText(object->real);
  } else if (what == "text") {
    got = object->text;
  } else if (what == "items") {
    // Items are compared joined with '|': a list a, b needs expected text "a|b".
    got = Joined(object->items);
  } else if (what == "enabled") {
    got = object->enabled ? "yes" : "no";
  } else if (what == "visible") {
    got = object->visible ? "yes" : "no";
  } else if (what == "format") {
    got = object->format;
  } else if (what == "picture") {
    // A picture is only checked for presence: "none" or "some".
    got = object->picture.empty() ? "none" : "some";
  } else {
    fChecks.push_back({false, head + " (cannot check " + what + ")"});
    return;
  }
  // An exact string comparison; on failure the check shows what was found.
  const bool holds = got == action.expected;
  fChecks.push_back({holds, head + (holds ? "" : " (got \"" + MacToUtf8(got) + "\")")});
}

// "snapshot" writes the form's picture to the path in the action and passes if the write
// succeeded. "png" writes to a scratch file in fFolder, passes only if its bytes equal the
// reference file named in the action, then removes the scratch file.
void HostForms::Snapshot(Open& open, const Action& action) {
  const bool compare = action.kind == "png";
  const std::string path = compare ? fFolder + "form-compared.png" : action.value;
  const uint32_t ref = open.ref;
  // The painter keeps only the reference and looks the form up again on each call, because an
  // area's routine may close the form.
  const UserAreaPainter paint = [this, ref](const Object& object, HDC dc) {
    Open* current = FindOpen(ref);
    if (current == nullptr || object.drawRoutine == 0) return false;
    // The area draws on a port over the picture, clipped to its rectangle,
    // as on an update of the form's window.
    Tbx::GrafPtr port = Tbx::OpenPrinterPort(dc);
    const int saved = SaveDC(dc);
    // The clip is left, top, right, bottom, hence the stored indices 1, 0, 3 and 2.
    IntersectClipRect(dc, object.rect[1], object.rect[0], object.rect[3], object.rect[2]);
    HostEventRecord update{};
    update.what = kAreaEventUpdate;
    update.message = reinterpret_cast<uintptr_t>(current->window);
    // An area that never got its create event refuses the update, so the painter reports it as not
    // drawn.
    const bool drawn = SendUserArea(ref, object.name, update, port);
    RestoreDC(dc, saved);
    Tbx::ClosePrinterPort(port);
    return drawn;
  };
  // A copy: the module's drawing must not move the objects under the loop.
  const Form shown = open.form;
  std::string error = WriteFormPicture(shown, open.page, path, paint);
  const std::string head = "form " + open.form.name + (compare ? " png \"" : " snapshot \"") + action.value + "\"";
  // A failed write, or any plain snapshot, ends here with a check saying whether the file was
  // written.
  if (!error.empty() || !compare) {
    fChecks.push_back({error.empty(), head + (error.empty() ? "" : " (" + error + ")")});
    return;
  }
  auto read = [](const std::string& file, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
  };
  std::string want, got;
  // A missing reference file fails with "(no such file)". An empty scratch file fails even when
  // the reference is empty.
  const bool haveReference = read(action.value, want);
  read(path, got);
  // The scratch file is removed whether or not the bytes matched.
  std::remove(path.c_str());
  fChecks.push_back({haveReference && !got.empty() && want == got, head + (haveReference ? "" : " (no such file)")});
}

// Calls an area's routine with the address of the area's cell, its Pascal name, its rectangle and
// the event. The cell is made empty on first use, and the routine's create call may fill it. The
// port is switched for the call and restored. Returns true only when the routine was called.
bool HostForms::SendUserArea(uint32_t form, const std::string& name, HostEventRecord& event, void* port) {
  Open* open = FindOpen(form);
  Object* object = FindObject(form, name);
  if (open == nullptr || object == nullptr || object->drawRoutine == 0) return false;
  // The map gains the entry here on first use, keyed by the lower-case name.
  std::unique_ptr<void*>& cell = open->cells[Lower(object->name)];
  if (!cell) cell = std::make_unique<void*>(nullptr);
  // Only the creating event goes to an area without an object.
  if (event.what != kAreaEventCreate && *cell == nullptr) return false;
  void** slot = cell.get();
  int16_t rect[4];
  // Rectangle and name are copied into locals, so the routine gets its own buffers and its edits
  // to the rectangle are not kept on the object.
  std::memcpy(rect, object->rect, sizeof rect);
  uint8_t pascal[81];
  SetPascal(pascal, object->name, 80);
  const auto routine = reinterpret_cast<HostUserAreaRoutine>(object->drawRoutine);
  fLog(0, "form " + open->form.name + ": user area " + object->name + " event " + std::to_string(event.what));
  Tbx::GrafPtr saved = nullptr;
  Tbx::GetPort(&saved);
  // Without a given port the routine draws into the port of the form's window.
  Tbx::SetPort(port != nullptr ? static_cast<Tbx::GrafPtr>(port) : &open->window->port);
  // The routine may delete the object or close the form, so only locals are used after this call.
  routine(slot, pascal, rect, &event);
  Tbx::SetPort(saved);
  return true;
}

// Runs once per form, and only once the form has a window. Each area with a routine gets one
// create event.
void HostForms::StartUserAreas(uint32_t form) {
  Open* open = FindOpen(form);
  if (open == nullptr || open->areasStarted || open->window == nullptr) return;
  open->areasStarted = true;
  for (const std::string& name : UserAreaNames(open->form)) {
    // A form without a table: `when` -1.
    HostEventRecord create{};
    create.what = kAreaEventCreate;
    create.when = 0xFFFFFFFFu;
    SendUserArea(form, name, create);
  }
}

// Areas whose cell is still empty get nothing, since SendUserArea passes them only the create
// event.
void HostForms::CloseUserAreas(uint32_t form) {
  Open* open = FindOpen(form);
  if (open == nullptr || open->window == nullptr) return;
  for (const std::string& name : UserAreaNames(open->form)) {
    HostEventRecord close{};
    close.what = kAreaEventDelete;
    SendUserArea(form, name, close);
  }
}

HostForms::Open* HostForms::FindOpen(uint32_t form) {
  auto it = fOpen.find(form);
  return it != fOpen.end() ? it->second.get() : nullptr;
}

// Takes the first object with a matching name, ignoring case and the page. The pointer holds only
// until the object list changes.
HostForms::Object* HostForms::FindObject(uint32_t form, const std::string& name) {
  Open* open = FindOpen(form);
  if (open == nullptr) return nullptr;
  const std::string key = Lower(name);
  for (Object& object : open->form.objects)
    if (Lower(object.name) == key) return &object;
  return nullptr;
}

// The areas hear their delete events first, while the window and the objects still exist. Then the
// window is disposed, the change count is checked, and a copy of the form is kept as fLastClosed
// before the entry, and with it the form, is destroyed.
void HostForms::Close(int32_t selector, uint32_t form, const char* how) {
  CloseUserAreas(form);
  auto it = fOpen.find(form);
  // An unknown reference is only logged; CloseUserAreas did nothing for it.
  if (it == fOpen.end()) {
    fLog(selector, std::string(how) + ": no form");
    return;
  }
  Open& open = *it->second;
  if (open.window != nullptr) Tbx::DisposeWindow(open.window);
  if (open.changes != 0) fFailures.push_back(open.form.name + ": changes begun and not ended");
  fLastClosed = std::make_unique<Form>(open.form);
  fLog(selector, std::string(how) + " " + open.form.name);
  fOpen.erase(it);
}

// Routine and arguments are gathered first because a routine may open or close forms, which would
// change fOpen during the loop. The result is how many routines returned non-zero.
int32_t HostForms::StepModeless() {
  std::vector<std::pair<HostFormStepRoutine, std::pair<uint32_t, uint32_t>>> steps;
  for (auto& [ref, open] : fOpen)
    if (open->modeless && open->step != nullptr) steps.push_back({open->step, {ref, open->parameter}});
  int32_t done = 0;
  for (auto& [routine, args] : steps) done += routine(args.first, args.second) != 0;
  return done;
}

// Plays the form's script until an action ends the step, the script runs out, or the form goes
// away. Clearing the name's length byte means a modeless step reports no name unless a click,
// accept or cancel wrote one.
void HostForms::Step(Open& open, HostParamBlock& block, bool modeless) {
  const auto callback = reinterpret_cast<HostFormEventCallback>(block.param2);
  const uint32_t ref = open.ref;
  // The form may go while the module handles an event: only its reference
  // and name are kept across the callbacks.
  const std::string formName = open.form.name;
  block.text2[0] = 0;
  block.flag = 0;
  block.flag2 = 0;
  bool ended = false;
  bool acted = false;
  // The form's user areas begin with its first step.
  StartUserAreas(ref);
  // The form is looked up again on each pass, since the previous action's callbacks may have
  // closed it.
  while (!ended) {
    Open* current = FindOpen(ref);
    if (current == nullptr || current->script.empty()) break;
    // The action is copied before pop_front destroys the queued one.
    const Action action = current->script.front();
    current->script.pop_front();
    acted = true;
    ended = PlayAction(*current, action, block, callback);
  }
  FinishStep(formName, block, modeless, acted, ended);
}

// Returns true when the step must end. Accept, cancel, expect and snapshot work even when the
// object is not found; every other action needs a reachable object. A click always ends the step
// with the object's name in text2. Other presses end it only when the form closed or had its run
// ended during the callbacks.
bool HostForms::PlayAction(Open& current, const Action& action, HostParamBlock& block,
                           HostFormEventCallback callback) {
  const uint32_t ref = current.ref;
  const std::string formName = current.form.name;
  Object* object = FindForAction(current, action.object);
  // When no object matches, the scripted name stands in, so an accept or cancel still reports the
  // name written in the script.
  const std::string name = object != nullptr ? object->name : action.object;
  if (action.kind == "accept" || action.kind == "cancel") {
    EndStepBy(current, action, object, name, block);
    return true;
  }
  if (action.kind == "expect") {
    Expect(current, action);
    return false;
  }
  if (action.kind == "snapshot" || action.kind == "png") {
    Snapshot(current, action);
    return false;
  }
  if (object == nullptr) {
    fFailures.push_back(formName + ": no object " + action.object);
    return false;
  }
  if (const std::string why = OutOfReach(current, action.kind, *object); !why.empty()) {
    // The user cannot reach it: the line fails and the dialog is
    // cancelled, so that nothing the script meant afterwards is applied.
    CancelUnreachable(formName, action.kind, *object, why, block);
    return true;
  }
  if (action.kind == "drag") {
    PlayDrag(current, *object, action);
    return false;
  }
  HostEventRecord event{};
  int32_t code = 0;
  if (!ActionEvent(current, *object, action, event, code)) {
    fFailures.push_back(formName + ": unknown action " + action.kind);
    return false;
  }
  fLog(0, "form " + formName + ": " + action.kind + " " + object->name + " (event " + std::to_string(code) + ")");
  SendPresses(current, *object, action, event, code, callback);
  if (action.kind == "click") {
    SetPascal(block.text2, name, 80);
    return true;
  }
  const Open* after = FindOpen(ref);
  return after == nullptr || after->ended;
}

// Only an accept on an object that exists is checked for reach. A cancel always goes through, and
// an accept naming no object accepts with the scripted name. flag2 ends the step; flag is 1 for
// cancel and 0 for accept.
void HostForms::EndStepBy(const Open& current, const Action& action, const Object* object,
                          const std::string& name, HostParamBlock& block) {
  const std::string& formName = current.form.name;
  const std::string why = action.kind == "accept" && object != nullptr ? OutOfReach(current, action.kind, *object) : "";
  if (!why.empty()) {
    CancelUnreachable(formName, action.kind, *object, why, block);
    return;
  }
  SetPascal(block.text2, name, 80);
  block.flag2 = 1;
  block.flag = action.kind == "cancel" ? 1 : 0;
  fLog(0, "form " + formName + ": " + action.kind + (name.empty() ? "" : " " + name));
}

// When several objects share a name, the one on the page shown, or on every page (page 0), wins.
// Otherwise any match is returned, which OutOfReach then reports as off the page.
HostForms::Object* HostForms::FindForAction(Open& current, const std::string& name) {
  const std::string key = Lower(name);
  for (Object& object : current.form.objects)
    if ((object.page == 0 || object.page == current.page) && Lower(object.name) == key) return &object;
  return FindObject(current.ref, name);
}

// An empty result means the object can be reached. The order of the tests picks the reason: a
// hidden object on another page reports "hidden", not its page.
std::string HostForms::OutOfReach(const Open& current, const std::string& kind, const Object& object) {
  if (!object.visible) return "hidden";
  if (object.page != 0 && object.page != current.page) return "page " + std::to_string(object.page);
  if (!object.enabled) return "disabled";
  // Typing goes only into a field the module left enterable.
  if (!object.enterable && (kind == "set" || kind == "key")) return "not enterable";
  return {};
}

// Example messages: "F: click on object X of page 2, not shown" and "F: click on disabled object
// X". The step then ends as a cancel.
void HostForms::CancelUnreachable(const std::string& formName, const std::string& kind, const Object& object,
                                  const std::string& why, HostParamBlock& block) {
  // rfind from position 0 tests whether why begins with "page ".
  const bool offPage = why.rfind("page ", 0) == 0;
  fFailures.push_back(formName + ": " + kind + " on " + (offPage ? "object " + object.name + " of " + why + ", not shown"
                                                                 : why + " object " + object.name));
  fLog(0, "form " + formName + ": " + object.name + " cannot be reached, cancel");
  block.flag2 = 1;
  block.flag = 1;
}

// Turns an action into the event and event code for the module and returns false for an unknown
// kind. "set" and "select" change the object before any callback sees it; selecting on a tab also
// changes the page shown.
bool HostForms::ActionEvent(Open& current, Object& object, const Action& action, HostEventRecord& event,
                            int32_t& code) {
  if (action.kind == "set") {
    SetFromText(object, action.value);
    code = kFormEventValueChanged;
  } else if (action.kind == "select") {
    object.value = std::atoi(action.value.c_str());
    if (object.kind == "tab") current.page = static_cast<int16_t>(object.value);
    code = kFormEventValueChanged;
  } else if (action.kind == "key") {
    // The key is the first byte of the value, or 0 for an empty value.
    event.what = 3;
    event.message = action.value.empty() ? 0 : static_cast<uint8_t>(action.value[0]);
    code = kFormEventKey;
  } else if (action.kind == "point" || action.kind == "click") {
    // The value gives an offset inside the object, 1, 1 when missing. Example: rectangle top 20,
    // left 10, value "5 7" gives whereH 15, whereV 27. A value with only x keeps y at 1.
    int x = 1, y = 1;
    std::sscanf(action.value.c_str(), "%d %d", &x, &y);
    event.what = 1;
    event.whereH = static_cast<int16_t>(object.rect[1] + x);
    event.whereV = static_cast<int16_t>(object.rect[0] + y);
    code = action.kind == "point" ? kFormEventPoint : kFormEventClick;
  } else if (action.kind == "drop") {
    // Kept for the event-details selector, which gives them back until the next drop.
    current.dropName = object.name;
    current.dropText = action.value;
    code = kFormEventDrop;
  } else {
    return false;
  }
  return true;
}

// Drags inside a user area whose create event filled its cell. The value holds "x1 y1 x2 y2",
// offsets from the area's corner. fPress, when set, gets screen points; the area gets a mouse down
// at the start and, if the form is still open, a mouse up at the end. Example: window at 100, 50,
// area at left 10, top 20, value "1 2 30 40" gives fPress(111, 72, 140, 90), down at 11, 22 and up
// at 40, 60.
void HostForms::PlayDrag(Open& current, Object& object, const Action& action) {
  const uint32_t ref = current.ref;
  const std::string formName = current.form.name;
  const std::string name = object.name;
  // Only a user area the module serves can be dragged in: the button
  // goes down there and the module's loop follows the timeline.
  const bool served = object.drawRoutine != 0 && current.cells.count(Lower(object.name)) != 0 &&
                      *current.cells[Lower(object.name)] != nullptr;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!served || std::sscanf(action.value.c_str(), "%d %d %d %d", &x1, &y1, &x2, &y2) != 4) {
    fFailures.push_back(formName + ": drag on " + object.name + (served ? ": bad points" : ": no user area"));
    return;
  }
  int32_t left = 0, top = 0, width = 0, height = 0;
  Tbx::GetWindowBounds(current.window, &left, &top, &width, &height);
  const int32_t ox = left + object.rect[1], oy = top + object.rect[0];
  fLog(0, "form " + formName + ": drag " + object.name + " " + action.value);
  if (fPress) fPress(ox + x1, oy + y1, ox + x2, oy + y2);
  HostEventRecord down{};
  down.what = kAreaEventMouseDown;
  down.whereH = static_cast<int16_t>(object.rect[1] + x1);
  down.whereV = static_cast<int16_t>(object.rect[0] + y1);
  down.when = ++fAreaTicks;
  SendUserArea(ref, name, down);
  if (FindOpen(ref) != nullptr) {
    HostEventRecord up = down;
    up.what = kAreaEventMouseUp;
    up.whereH = static_cast<int16_t>(object.rect[1] + x2);
    up.whereV = static_cast<int16_t>(object.rect[0] + y2);
    up.when = ++fAreaTicks;
    SendUserArea(ref, name, up);
  }
}

// Sends the action either to a served user area as down and up pairs or to the module's callback
// with the event code. A click sends its count of presses (at least one), and the loop stops once
// the form is gone.
void HostForms::SendPresses(Open& current, const Object& object, const Action& action, HostEventRecord& event,
                            int32_t code, HostFormEventCallback callback) {
  const uint32_t ref = current.ref;
  const std::string name = object.name;
  uint8_t pascal[81];
  SetPascal(pascal, object.name, 80);
  // A click of several clicks comes as that many presses, one tick apart,
  // each numbered in the event's message.
  const int32_t presses = action.kind == "click" ? std::max<int32_t>(1, action.count) : 1;
  // A user area that the module serves hears the mouse and the keys
  // itself; the presses of a click come a tick apart, so that the area
  // counts them as one click of that many.
  const bool toArea = (action.kind == "click" || action.kind == "key") && object.drawRoutine != 0 &&
                      current.cells.count(Lower(object.name)) != 0 && *current.cells[Lower(object.name)] != nullptr;
  // Example: a double click starting from fAreaTicks 0 jumps to 120, then the events get 121
  // (down), 122 (up), 123 (down) and 124 (up).
  if (toArea && action.kind == "click") fAreaTicks += kTicksBetweenClicks;
  for (int32_t press = 1; press <= presses && FindOpen(ref) != nullptr; ++press) {
    if (toArea) {
      HostEventRecord down = event;
      down.what = action.kind == "click" ? kAreaEventMouseDown : kAreaEventKeyDown;
      // The mouse events sent to an area carry no message.
      if (action.kind == "click") down.message = 0;
      down.when = ++fAreaTicks;
      SendUserArea(ref, name, down);
      HostEventRecord up = down;
      up.what = action.kind == "click" ? kAreaEventMouseUp : kAreaEventKeyUp;
      up.when = ++fAreaTicks;
      if (FindOpen(ref) != nullptr) SendUserArea(ref, name, up);
      continue;
    }
    if (action.kind == "click") {
      // The callback's presses are numbered from 1 in both message and when, so the second press
      // of a double click carries 2.
      event.message = static_cast<uint32_t>(press);
      event.when = static_cast<uint32_t>(press);
    }
    if (callback != nullptr) callback(ref, &event, pascal, code, 0);
  }
}

// A modeless step reports in longValue whether any action played, and in shortValue whether a name
// was written. A modal step that nothing ended is cancelled and recorded as a failure. The count
// of such steps only grows in this file, and the 101st aborts the process.
void HostForms::FinishStep(const std::string& formName, HostParamBlock& block, bool modeless, bool acted,
                           bool ended) {
  if (modeless) {
    block.longValue = acted ? 1 : 0;
    block.shortValue = block.text2[0] != 0 ? 1 : 0;
    return;
  }
  if (!ended) {
    // Nothing left to play: the step cancels, so that the run ends.
    fFailures.push_back(formName + ": script exhausted");
    fLog(0, "form " + formName + ": script exhausted, cancel");
    block.flag2 = 1;
    block.flag = 1;
    if (++fExhaustedSteps > 100) {
      std::fprintf(stderr, "qvhost: form %s keeps running without a script\n", formName.c_str());
      std::abort();
    }
  }
}

// Form-wide selectors are answered directly. Any other selector is treated as an object selector
// and needs a known form; false means the form is unknown or no object handler takes the selector.
bool HostForms::Answer(int32_t selector, HostParamBlock& block) {
  const uint32_t ref = static_cast<uint32_t>(block.param1);
  switch (selector) {
    case kFormSelNew: return AnswerNew(selector, block);
    case kFormSelSetOwner:
    case kFormSelGetOwner: return AnswerOwner(selector, block);
    case kFormSelOpen: return AnswerOpen(selector, block);
    case kFormSelGetWindow: return AnswerWindow(selector, block);
    case kFormSelClose: Close(selector, ref, "close"); return true;
    case kFormSelCloseModeless: Close(selector, ref, "close modeless"); return true;
    case kFormSelRelease: return AnswerRelease(selector, block);
    case kFormSelResources:
      // Only the on or off state from flag is logged.
      fLog(selector, std::string("form resources ") + (block.flag ? "off" : "on"));
      return true;
    case kFormSelEndRun: return AnswerEndRun(selector, block);
    case kFormSelStep:
    case kFormSelModelessStep: return AnswerStep(selector, block);
    case kFormSelRunModeless: return AnswerRunModeless(selector, block);
    case kFormSelBeginChanges:
    case kFormSelEndChanges: return AnswerChanges(selector, block);
    case kFormSelGetPage:
    case kFormSelSelectPage: return AnswerPage(selector, block);
    case kFormSelGetTitle: return AnswerTitle(selector, block);
    case kFormSelSetWindowSize: return AnswerWindowSize(selector, block);
    case kFormSelOfWindow: return AnswerFormOfWindow(selector, block);
    case kFormSelEventDetails: return AnswerEventDetails(selector, block);
    default: {
      Open* open = FindOpen(ref);
      if (open == nullptr) return false;
      return AnswerObject(selector, block, *open);
    }
  }
}

// Each new form gets the next reference from one counter, and opening a form takes another, so
// references are not reused while this object lives. The new entry has an empty form and no
// window.
bool HostForms::AnswerNew(int32_t selector, HostParamBlock& block) {
  block.param1 = ++fNextRef;
  auto open = std::make_unique<Open>();
  open->ref = fNextRef;
  fOpen[fNextRef] = std::move(open);
  block.error = 0;
  fLog(selector, "new form " + std::to_string(fNextRef));
  return true;
}

// An unknown form gets error -1; the call is logged either way.
bool HostForms::AnswerOwner(int32_t selector, HostParamBlock& block) {
  Open* open = FindOpen(static_cast<uint32_t>(block.param1));
  block.error = open != nullptr ? 0 : -1;
  if (open != nullptr && selector == kFormSelSetOwner) open->owner = block.param2;
  if (open != nullptr && selector == kFormSelGetOwner) block.param2 = open->owner;
  fLog(selector, selector == kFormSelSetOwner ? "set owner" : "get owner");
  return true;
}

// Opens the form named in text on a reference from the new-form selector. An unknown reference, an
// unknown form or fRefuseOpen gives param1 0 and error -1. On success the entry moves to a new
// reference given back in param1, takes its pending values, its title from text2, its window and
// its script. The form is modeless unless param3's word is 5.
bool HostForms::AnswerOpen(int32_t selector, HostParamBlock& block) {
  const uint32_t ref = static_cast<uint32_t>(block.param1);
  const std::string name(reinterpret_cast<const char*>(block.text), strnlen(reinterpret_cast<const char*>(block.text), 255));
  Open* open = FindOpen(ref);
  const Form* form = FindForm(name);
  if (open == nullptr || form == nullptr || fRefuseOpen) {
    block.param1 = 0;
    block.error = -1;
    fLog(selector, "open " + name + " refused");
    return true;
  }
  // The open form gets a reference of its own.
  auto moved = std::move(fOpen[ref]);
  fOpen.erase(ref);
  const uint32_t newRef = ++fNextRef;
  moved->ref = newRef;
  TakePendingValues(*moved, *form);
  moved->opened = true;
  moved->title = Pascal(block.text2);
  moved->modeless = HostWordOf(block.param3) != 5;
  MakeFormWindow(*moved, HostPointer<const int16_t>(block.param2));
  // The form is outside fOpen during this call, so the nested test sees only other forms.
  TakeScript(*moved, ref, name);
  fOpen[newRef] = std::move(moved);
  block.param1 = newRef;
  block.error = 0;
  fLog(selector, "open " + name + " kind " + std::to_string(HostWordOf(block.param3)));
  return true;
}

// Objects noted by name before the open pass their items, text, removed-row range and draw routine
// to the described objects of the same name. A pending name the description lacks is dropped. Text
// is taken only when not empty, and through SetFromText, so value and real follow it.
void HostForms::TakePendingValues(Open& open, const Form& description) {
  // Values given before the open go to the form's objects.
  Form described = description;
  for (const Object& pending : open.form.objects)
    for (Object& target : described.objects)
      if (Lower(target.name) == Lower(pending.name)) {
        target.items = pending.items;
        if (!pending.text.empty()) SetFromText(target, pending.text);
        target.first = pending.first;
        target.last = pending.last;
        if (pending.drawn) {
          target.drawn = true;
          target.drawRoutine = pending.drawRoutine;
        }
      }
  open.form = std::move(described);
}

// The rectangle is top, left, bottom, right and is used only when it has positive size; otherwise
// the form's size at 0, 0 is used. Example: {40, 60, 240, 360} gives a 300-by-200 window at left
// 60, top 40.
void HostForms::MakeFormWindow(Open& open, const int16_t* rect) {
  int32_t left = 0, top = 0, width = open.form.width, height = open.form.height;
  if (rect != nullptr && rect[2] > rect[0] && rect[3] > rect[1]) {
    top = rect[0];
    left = rect[1];
    height = rect[2] - rect[0];
    width = rect[3] - rect[1];
  }
  uint8_t title[81];
  SetPascal(title, open.title, 80);
  // A hidden movable dialog window whose content lies at the rectangle.
  const Tbx::Rect bounds{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
  open.window = Tbx::NewCWindow(nullptr, &bounds, title, false, Tbx::movableDBoxProc, Tbx::kInFront, false, 0);
}

// A script taken for the wrong form is still used up: it records "unexpected form" and the form
// runs without a script. With nothing queued, a failure is recorded and the form has no script.
void HostForms::TakeScript(Open& open, uint32_t oldRef, const std::string& name) {
  // A form opened while another runs (a dialog's sub-dialog) takes the
  // next script queued for its own name, so that its caller's script
  // may be queued before it or continue after it; a first form takes
  // the next script, whichever form it is for.
  auto next = fScripts.begin();
  // Nested means some other form is opened and modal.
  const bool nested = std::any_of(fOpen.begin(), fOpen.end(), [&](const auto& entry) {
    return entry.first != oldRef && entry.second->opened && !entry.second->modeless;
  });
  if (nested) {
    // Example: queue [A2, B1] while A runs and opens B: B takes B1 and leaves A2 queued for A.
    const auto own = std::find_if(fScripts.begin(), fScripts.end(),
                                  [&](const auto& script) { return Lower(script.first) == Lower(name); });
    if (own != fScripts.end()) next = own;
  }
  if (next == fScripts.end()) {
    fFailures.push_back("no script for form " + name);
    return;
  }
  auto script = std::move(*next);
  fScripts.erase(next);
  if (Lower(script.first) != Lower(name)) {
    fFailures.push_back("unexpected form " + name + " (the script is for " + script.first + ")");
  } else {
    open.script.assign(script.second.begin(), script.second.end());
    open.scripted = true;
  }
}

// The window pointer goes in param2, or 0 with error -1 for an unknown form.
bool HostForms::AnswerWindow(int32_t selector, HostParamBlock& block) {
  Open* open = FindOpen(static_cast<uint32_t>(block.param1));
  block.param2 = open != nullptr ? reinterpret_cast<uintptr_t>(open->window) : 0;
  block.error = open != nullptr ? 0 : -1;
  fLog(selector, "window");
  return true;
}

// The entry is removed whatever its state; releasing a form that is still open also records a
// failure.
bool HostForms::AnswerRelease(int32_t selector, HostParamBlock& block) {
  const uint32_t ref = static_cast<uint32_t>(block.param1);
  Open* open = FindOpen(ref);
  if (open != nullptr && open->opened) fFailures.push_back("an open form was released");
  fOpen.erase(ref);
  fLog(selector, "release form");
  return true;
}

// The form's reference comes in `handle`, not param1. param1 only picks the word logged; the step
// sees just `ended`.
bool HostForms::AnswerEndRun(int32_t selector, HostParamBlock& block) {
  Open* open = FindOpen(static_cast<uint32_t>(block.handle));
  if (open != nullptr) open->ended = true;
  fLog(selector, block.param1 == 0 ? "end run: accept" : "end run: cancel");
  return true;
}

// An unknown form gets error and cancel flags so the module's loop stops. `ended` is cleared
// first, so an end-run from an earlier step does not end this one at once.
bool HostForms::AnswerStep(int32_t selector, HostParamBlock& block) {
  Open* open = FindOpen(static_cast<uint32_t>(block.param1));
  if (open == nullptr) {
    block.error = -1;
    block.flag2 = 1;
    block.flag = 1;
    fLog(selector, "step of no form");
    return true;
  }
  open->ended = false;
  fLog(selector, "step " + open->form.name);
  Step(*open, block, selector == kFormSelModelessStep);
  return true;
}

// The routine in param2 and the parameter in param4 are what StepModeless calls.
bool HostForms::AnswerRunModeless(int32_t selector, HostParamBlock& block) {
  Open* open = FindOpen(static_cast<uint32_t>(block.param1));
  if (open != nullptr) {
    open->step = reinterpret_cast<HostFormStepRoutine>(block.param2);
    open->parameter = static_cast<uint32_t>(block.param4);
  }
  fLog(selector, "run modeless");
  return true;
}

// The count must stay at 0 or 1. A second begin (2) or an end with no begin (-1) each record a
// failure.
bool HostForms::AnswerChanges(int32_t selector, HostParamBlock& block) {
  Open* open = FindOpen(static_cast<uint32_t>(block.param1));
  if (open != nullptr) open->changes += selector == kFormSelBeginChanges ? 1 : -1;
  if (open != nullptr && (open->changes < 0 || open->changes > 1))
    fFailures.push_back(open->form.name + ": unbalanced changes");
  fLog(selector, selector == kFormSelBeginChanges ? "begin changes" : "end changes");
  return true;
}

// Selecting a page also sets every tab object's value to it, so the tab shows the page and Expect
// on a tab's value sees it.
bool HostForms::AnswerPage(int32_t selector, HostParamBlock& block) {
  Open* open = FindOpen(static_cast<uint32_t>(block.param1));
  block.error = open != nullptr ? 0 : -1;
  if (open != nullptr && selector == kFormSelGetPage) block.param2 = static_cast<uint16_t>(open->page);
  if (open != nullptr && selector == kFormSelSelectPage) {
    open->page = static_cast<int16_t>(block.param2);
    // The tab control shows the page chosen.
    for (Object& object : open->form.objects)
      if (object.kind == "tab") object.value = open->page;
  }
  fLog(selector, selector == kFormSelGetPage ? "get page" : "select page");
  return true;
}

// The title was taken from text2 at open.
bool HostForms::AnswerTitle(int32_t selector, HostParamBlock& block) {
  Open* open = FindOpen(static_cast<uint32_t>(block.param1));
  block.error = open != nullptr ? 0 : -1;
  if (open != nullptr) SetPascal(block.text, open->title, 255);
  fLog(selector, "title");
  return true;
}

// The width comes from param2's word and the height from param3's. An unknown form is only logged.
bool HostForms::AnswerWindowSize(int32_t selector, HostParamBlock& block) {
  Open* open = FindOpen(static_cast<uint32_t>(block.param1));
  if (open != nullptr) Tbx::SizeWindow(open->window, HostWordOf(block.param2), HostWordOf(block.param3), true);
  fLog(selector, "window size");
  return true;
}

// A form that never opened has no window and is never found here.
bool HostForms::AnswerFormOfWindow(int32_t selector, HostParamBlock& block) {
  // The open form whose window is given at +276.
  block.param1 = 0;
  block.error = -1;
  for (const auto& [formRef, open] : fOpen) {
    if (open->window != nullptr && reinterpret_cast<uintptr_t>(open->window) == block.param2) {
      block.param1 = formRef;
      block.error = 0;
    }
  }
  fLog(selector, "form of window");
  return true;
}

// Before any drop both names are empty. param4 carries the form's reference; the other fields are
// zeroed.
bool HostForms::AnswerEventDetails(int32_t selector, HostParamBlock& block) {
  Open* open = FindOpen(static_cast<uint32_t>(block.param1));
  block.error = open != nullptr ? 0 : -1;
  if (open != nullptr) {
    SetPascal(block.text2, open->dropName, 80);
    SetPascal(block.text, open->dropText, 255);
    block.param2 = 0;
    block.param3 = 0;
    block.param4 = open->ref;
    block.longValue = 0;
  }
  fLog(selector, "event details");
  return true;
}

// The object's name comes from text2. New-object always appends a run-time user area, even under a
// name in use, in which case FindObject keeps finding the first one. After open, an unknown name
// is an error. Before open, it becomes a pending object carried over at open. The value, list and
// state handlers are then tried in that order.
bool HostForms::AnswerObject(int32_t selector, HostParamBlock& block, Open& open) {
  const std::string name = ObjectName(block);
  if (selector == kFormSelNewObject) {
    if (FindObject(open.ref, name) != nullptr) fFailures.push_back(open.form.name + ": object made twice: " + name);
    Object object;
    object.name = name;
    object.kind = "user";
    object.runtime = true;
    // Appending may move the object list, so pointers to objects are not held across these calls;
    // the object is looked up again by name each time.
    open.form.objects.push_back(object);
    block.error = 0;
    fLog(selector, "new object " + name);
    return true;
  }
  // An empty name with the rectangle selector asks for the form's own rectangle.
  if (selector == kFormSelGetObjectRect && name.empty()) {
    AnswerFormRect(selector, block, open);
    return true;
  }
  Object* object = FindObject(open.ref, name);
  if (object == nullptr && !open.opened && !name.empty()) {
    // Before the form opens its objects are noted by name and take their
    // values to the form's objects when it opens.
    Object pending;
    pending.name = name;
    pending.kind = "pending";
    open.form.objects.push_back(pending);
    object = &open.form.objects.back();
  }
  if (object == nullptr) {
    // Selectors of objects only: an unknown name is an error.
    block.error = -1;
    fLog(selector, "no object " + name);
    return true;
  }
  block.error = 0;
  std::string what;
  if (!AnswerObjectValue(selector, block, *object, what) && !AnswerObjectList(selector, block, *object, what) &&
      !AnswerObjectState(selector, block, open, *object, what))
    return false;
  fLog(selector, open.form.name + "." + name + ": " + what);
  return true;
}

// The rectangle is window-local: 0, 0 and the window's height and width.
void HostForms::AnswerFormRect(int32_t selector, HostParamBlock& block, Open& open) {
  auto* rect = HostPointer<int16_t>(block.param2);
  int32_t left = 0, top = 0, width = 0, height = 0;
  Tbx::GetWindowBounds(open.window, &left, &top, &width, &height);
  if (rect != nullptr) {
    rect[0] = 0;
    rect[1] = 0;
    rect[2] = static_cast<int16_t>(height);
    rect[3] = static_cast<int16_t>(width);
  }
  block.error = 0;
  fLog(selector, "form rectangle");
}

// Setting a long keeps all three forms in step: 42 gives value 42, real 42, text "42". Setting the
// real 2.75 gives value 2 and text "2.75". Setting the text changes only the text; value and real
// keep their earlier numbers.
bool HostForms::AnswerObjectValue(int32_t selector, HostParamBlock& block, Object& object, std::string& what) {
  switch (selector) {
    case kFormSelGetLong: block.longValue = static_cast<uint32_t>(object.value); what = "get long"; break;
    case kFormSelSetLong:
      object.value = HostWordOf(block.longValue);
      object.real = object.value;
      object.text = std::to_string(object.value);
      what = "set long " + object.text;
      break;
    case kFormSelGetReal: block.realValue = object.real; what = "get real"; break;
    case kFormSelSetReal:
      object.real = block.realValue;
      object.value = static_cast<int32_t>(block.realValue);
      object.text = RealText(block.realValue);
      what = "set real " + object.text;
      break;
    case kFormSelGetText: SetPascal(block.text, object.text, 255); what = "get text"; break;
    case kFormSelSetText:
    case kFormSelSetText80:
      object.text = Pascal(block.text);
      what = "set text " + object.text;
      break;
    case kFormSelSetFormat: object.format = Pascal(block.text); what = "set format " + object.format; break;
    case kFormSelGetTextHandle: GetTextHandle(block, object, what); break;
    case kFormSelSetTextHandle: SetTextHandle(block, object, what); break;
    case kFormSelGetEntry: GetEntry(block, object, what); break;
    case kFormSelSetDate:
      std::memcpy(object.date, block.dateValue, sizeof object.date);
      what = "set date";
      break;
    case kFormSelSetMinimum:
    case kFormSelSetMaximum: {
      // Minimum and maximum each keep their own kind (param2's word) and their value (realValue).
      const int32_t kind = HostWordOf(block.param2);
      (selector == kFormSelSetMinimum ? object.minimumKind : object.maximumKind) = kind;
      (selector == kFormSelSetMinimum ? object.minimum : object.maximum) = block.realValue;
      what = std::string(selector == kFormSelSetMinimum ? "minimum" : "maximum") + " kind " + std::to_string(kind);
      break;
    }
    default: return false;
  }
  return true;
}

// The new handle holds exactly the text's bytes and goes back in `handle`. Empty text gives a
// handle of zero size, and a failed allocation gives 0.
void HostForms::GetTextHandle(HostParamBlock& block, const Object& object, std::string& what) {
  const Tbx::Handle h = Tbx::NewHandle(static_cast<int32_t>(object.text.size()));
  if (h != 0 && !object.text.empty()) {
    std::memcpy(Tbx::HLock(h), object.text.data(), object.text.size());
    Tbx::HUnlock(h);
  }
  block.handle = h;
  what = "get text handle";
}

// A handle of 0 leaves the text empty.
void HostForms::SetTextHandle(HostParamBlock& block, Object& object, std::string& what) {
  const auto h = static_cast<Tbx::Handle>(block.handle);
  object.text.clear();
  if (h != 0) {
    const int32_t size = Tbx::GetHandleSize(h);
    if (size > 0) object.text.assign(static_cast<const char*>(Tbx::HLock(h)), static_cast<size_t>(size));
    Tbx::HUnlock(h);
    Tbx::DisposeHandle(h);  // the host's once given
  }
  what = "set text handle";
}

// The entry is zeroed first. Entries and choosers give their text as a string of at most 255
// bytes, with the length copied from its count byte; other kinds give their value as a long
// integer.
void HostForms::GetEntry(HostParamBlock& block, const Object& object, std::string& what) {
  auto* entry = HostPointer<HostVariableEntry>(block.handle);
  if (entry != nullptr) {
    std::memset(entry, 0, sizeof *entry);
    if (object.kind == "entry" || object.kind == "chooser") {
      entry->type = kHostString;
      SetPascal(entry->value.string.text, object.text, 255);
      entry->value.string.length = entry->value.string.text[0];
    } else {
      entry->type = kHostLongInteger;
      entry->value.longInteger = object.value;
    }
  }
  what = "get entry";
}

bool HostForms::AnswerObjectList(int32_t selector, HostParamBlock& block, Object& object, std::string& what) {
  switch (selector) {
    case kFormSelClearList:
    case kFormSelClearHandles:
      object.items.clear();
      what = "clear list";
      break;
    case kFormSelSetListText:
    case kFormSelSetListHandle: SetListElement(selector, block, object, what); break;
    case kFormSelFillFromResource: FillFromResource(block, object, what); break;
    case kFormSelFillTableList:
      // Without a provider of table names the list is emptied.
      object.items = fTableNames ? fTableNames() : std::vector<std::string>{};
      what = "fill with tables";
      break;
    case kFormSelGetListText:
    case kFormSelGetListLong:
    case kFormSelGetListReal:
    case kFormSelGetListHandle: GetListElement(selector, block, object, what); break;
    // The selection of a list is the object's value.
    case kFormSelGetListSelection: block.param2 = HostWord(object.value); what = "selection"; break;
    case kFormSelSetListRange: RemoveListRows(block, object, what); break;
    case kFormSelListCall327:
      object.items.clear();
      what = "clear numbers";
      break;
    case kFormSelListCall328: InsertNumberRow(block, object, what); break;
    default: return false;
  }
  return true;
}

// The index is param2's word; the text comes from text or from the handle's bytes. Setting past
// the end grows the list with empty items: element 5 of a two-item list leaves items 3 and 4
// empty. Element 0 by handle and any index outside 1 to 32767 are errors.
void HostForms::SetListElement(int32_t selector, HostParamBlock& block, Object& object, std::string& what) {
  const int32_t index = HostWordOf(block.param2);
  std::string text;
  if (selector == kFormSelSetListText) {
    text = Pascal(block.text);
  } else if (block.handle != 0) {
    const auto h = static_cast<Tbx::Handle>(block.handle);
    const int32_t size = Tbx::GetHandleSize(h);
    if (size > 0) text.assign(static_cast<const char*>(Tbx::HLock(h)), static_cast<size_t>(size));
    Tbx::HUnlock(h);
  }
  // Element 0 of a list or pop-up is the text typed over it.
  if (index == 0 && selector == kFormSelSetListText) {
    object.text = text;
    what = "set element 0 " + text;
    return;
  }
  if (index < 1 || index > 32767) {
    block.error = -1;
    what = "bad element";
    return;
  }
  if (static_cast<size_t>(index) > object.items.size()) object.items.resize(static_cast<size_t>(index));
  object.items[static_cast<size_t>(index) - 1] = text;
  what = "set element " + std::to_string(index) + " " + text;
}

// The resource is a big-endian two-byte count followed by Pascal strings. Example: bytes 00 02, 03
// 'a' 'b' 'c', 01 'd' give items "abc" and "d". Reading stops at the count or at a string that
// would pass the end, and a missing resource leaves the list empty.
void HostForms::FillFromResource(HostParamBlock& block, Object& object, std::string& what) {
  object.items.clear();
  const Tbx::Handle h = Tbx::GetResource(static_cast<Tbx::ResType>(block.param2), static_cast<int16_t>(block.param3));
  const int32_t size = h != 0 ? Tbx::GetHandleSize(h) : 0;
  if (size >= 2) {
    const auto* p = static_cast<const uint8_t*>(Tbx::HLock(h));
    const int32_t count = (p[0] << 8) | p[1];
    int32_t at = 2;
    for (int32_t i = 0; i < count && at < size && at + 1 + p[at] <= size; ++i) {
      object.items.emplace_back(reinterpret_cast<const char*>(p + at + 1), p[at]);
      at += 1 + p[at];
    }
    Tbx::HUnlock(h);
  }
  what = "fill from resource " + std::to_string(static_cast<int16_t>(block.param3));
}

// Element 0 as text is the object's text. A long is read with atoi and a real with atof, so
// non-numeric items give 0. The caller's handle is resized to the item, and bytes are copied only
// if the resize took.
void HostForms::GetListElement(int32_t selector, HostParamBlock& block, const Object& object, std::string& what) {
  const int32_t index = HostWordOf(block.param2);
  if (index == 0 && selector == kFormSelGetListText) {
    SetPascal(block.text, object.text, 255);
    what = "element 0";
    return;
  }
  if (index < 1 || static_cast<size_t>(index) > object.items.size()) {
    block.error = -1;
    what = "no element " + std::to_string(index);
    return;
  }
  const std::string& item = object.items[static_cast<size_t>(index) - 1];
  if (selector == kFormSelGetListText) SetPascal(block.text, item, 255);
  if (selector == kFormSelGetListLong) block.param3 = HostWord(std::atoi(item.c_str()));
  if (selector == kFormSelGetListReal) block.realValue = std::atof(item.c_str());
  if (selector == kFormSelGetListHandle && block.handle != 0) {
    const auto h = static_cast<Tbx::Handle>(block.handle);
    Tbx::SetHandleSize(h, static_cast<int32_t>(item.size()));
    if (Tbx::GetHandleSize(h) == static_cast<int32_t>(item.size()) && !item.empty()) {
      std::memcpy(Tbx::HLock(h), item.data(), item.size());
      Tbx::HUnlock(h);
    }
  }
  what = "get element " + std::to_string(index);
}

// Example: five items, first 2, last 9 remove rows 2 to 5 and leave row 1. A first of 0 starts at
// row 1, and a last below first removes nothing. first and last are kept on the object and carried
// over at open.
void HostForms::RemoveListRows(HostParamBlock& block, Object& object, std::string& what) {
  // Rows first to last (1-based, both included) leave the list; rows
  // past its end are none to remove.
  object.first = HostWordOf(block.param2);
  object.last = HostWordOf(block.param3);
  const int32_t size = static_cast<int32_t>(object.items.size());
  const int32_t from = std::max<int32_t>(object.first, 1);
  const int32_t to = std::min<int32_t>(object.last, size);
  if (from <= to) object.items.erase(object.items.begin() + (from - 1), object.items.begin() + to);
  what = "remove rows " + std::to_string(object.first) + " to " + std::to_string(object.last);
}

// Example: [a, b, c] with index 2 and real 1.5 gives [a, 1.5, b, c]. Index 0 or 4 appends, giving
// [a, b, c, 1.5].
void HostForms::InsertNumberRow(HostParamBlock& block, Object& object, std::string& what) {
  // A number row before row `index`; an index past the rows appends.
  const int32_t index = HostWordOf(block.param2);
  const std::string number = RealText(block.realValue);
  if (index >= 1 && static_cast<size_t>(index) <= object.items.size()) {
    object.items.insert(object.items.begin() + (index - 1), number);
  } else {
    object.items.push_back(number);
  }
  what = "number " + std::to_string(index) + " " + number;
}

bool HostForms::AnswerObjectState(int32_t selector, HostParamBlock& block, Open& open, Object& object,
                                  std::string& what) {
  switch (selector) {
    // Enabling reads `flag`, while showing reads param2.
    case kFormSelEnable: object.enabled = block.flag != 0; what = block.flag ? "enable" : "disable"; break;
    case kFormSelSetEnterable:
      object.enterable = block.flag != 0;
      what = object.enterable ? "enterable" : "not enterable";
      break;
    case kFormSelShowObject: object.visible = block.param2 != 0; what = block.param2 ? "show" : "hide"; break;
    case kFormSelSetCheck:
      object.mixedAllowed = block.param2 != 0;
      what = object.mixedAllowed ? "mixed allowed" : "mixed not allowed";
      break;
    // A redraw is only logged.
    case kFormSelRedrawObject: what = "redraw"; break;
    case kFormSelGetObjectRect: {
      auto* rect = HostPointer<int16_t>(block.param2);
      // The rectangle is copied out as stored: top, left, bottom, right.
      if (rect != nullptr) std::memcpy(rect, object.rect, sizeof object.rect);
      what = "rectangle";
      break;
    }
    case kFormSelSetObjectRect: {
      const auto* rect = HostPointer<const int16_t>(block.param2);
      if (rect != nullptr) std::memcpy(object.rect, rect, sizeof object.rect);
      what = "set rectangle";
      break;
    }
    case kFormSelSetFieldRef:
      object.table = static_cast<int16_t>(block.table);
      object.field = static_cast<int16_t>(block.field);
      // The field data is kept as given and handed back unchanged by get-field.
      object.fieldData = static_cast<uint32_t>(block.handle);
      what = "set field " + std::to_string(object.table) + "." + std::to_string(object.field);
      break;
    case kFormSelGetFieldRef:
      block.table = static_cast<uint16_t>(object.table);
      block.field = static_cast<uint16_t>(object.field);
      block.handle = object.fieldData;
      what = "get field";
      break;
    case kFormSelDeleteObject: {
      auto& objects = open.form.objects;
      // Removal is by address, so only this object goes, even when names repeat. `object` must not
      // be used after this statement.
      objects.erase(std::remove_if(objects.begin(), objects.end(), [&object](const Object& o) { return &o == &object; }),
                    objects.end());
      what = "delete object";
      break;
    }
    case kFormSelSetPicture: SetPicture(block, object, what); break;
    case kFormSelDrawCallback:
      // Marking the object drawn lets TakePendingValues carry the routine onto the described
      // object when set before open.
      object.drawn = true;
      object.drawRoutine = block.param3;
      what = "user area";
      break;
    default: return false;
  }
  return true;
}

// The picture's bytes are copied and the handle disposed. A null handle clears the picture, which
// Expect then reports as "none".
void HostForms::SetPicture(HostParamBlock& block, Object& object, std::string& what) {
  const auto h = static_cast<Tbx::Handle>(block.handle);
  object.picture.clear();
  if (h != 0) {
    const int32_t size = Tbx::GetHandleSize(h);
    if (size > 0) {
      const auto* p = static_cast<const uint8_t*>(Tbx::HLock(h));
      object.picture.assign(p, p + size);
      Tbx::HUnlock(h);
    }
    Tbx::DisposeHandle(h);  // the host's once given
  }
  what = "picture " + std::to_string(object.picture.size()) + " bytes";
}
