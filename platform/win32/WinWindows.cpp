// The window table: the tree of headless windows, their attributes, their
// placement and stacking, destruction, and the focus, capture and activation.
#include "platform/win32/WinWindows.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/GdiPaint.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/WinWindowState.h"
#include "platform/win32/WinWindowTable.h"

// Defined elsewhere; ResetHeadlessWindowState calls it after flattening the table and before
// applying the exposure it took, so the recomputed pixels are written after the reset.
void WinResetScreens();

namespace {

// The largest client area: 16384 pixels a side.
constexpr LONG kMaxClientSide = 16384;
// Screen positions are held within this distance of (0, 0).
constexpr int64_t kMaxPosition = int64_t{1} << 28;
// A chain of parents longer than this is taken as a cycle.
constexpr int kMaxDepth = 256;
// The screen shows white where no window is, and window frames in grey.
constexpr uint32_t kDesktopPixel = kGdiScreenWhite;
// Newly uncovered client areas get this before their windows repaint them; being white, FillScreen
// hands them to GdiWhitenScreen instead of writing pixels.
constexpr uint32_t kClientPixel = kGdiScreenWhite;
// Written into the screen's own pixel format by GdiFillColorBytes, for the frame ring of a window
// wherever it newly shows.
constexpr uint32_t kFramePixel = 0x808080;

// The single table behind every call here, with windows keyed by their handle value. The four key
// fields hold 0 for none, and DestroyWindow clears any of them that points into a destroyed
// subtree.
struct Table {
  std::unordered_map<uintptr_t, WinWindowEntry> windows;
  std::vector<uintptr_t> top;  // top-level windows, the top first
  // CreateHeadlessWindow takes this value and adds 0x10, and the value only grows, so later
  // windows do not get the handle of a destroyed one.
  uintptr_t next = 0x10000;
  // Always a top-level key: SetForegroundWindow stores the result of TopLevelOf.
  uintptr_t foreground = 0;
  // Also a top-level key, through SetActiveWindow.
  uintptr_t active = 0;
  uintptr_t focus = 0;
  uintptr_t capture = 0;
};

Table& T() {
  static Table* table = new Table;  // outlives every static destructor
  return *table;
}

// A window whose destruction has begun is still live until DestroyWindow erases its entry.
bool Live(uintptr_t key) { return key != 0 && T().windows.count(key) != 0; }

// The list the window sits in: its parent's children, or the top-level list for a window without a
// parent (or whose parent has no entry). The list is ordered top first.
std::vector<uintptr_t>& Siblings(uintptr_t key) {
  WinWindowEntry* e = WinEntryOf(key);
  if (e != nullptr && e->parent != 0) {
    if (WinWindowEntry* p = WinEntryOf(e->parent)) return p->children;
  }
  return T().top;
}

// Only the list changes; the parent field stays, so SetParent must unlink before it changes the
// parent, since Siblings reads that field.
void Unlink(uintptr_t key) {
  auto& list = Siblings(key);
  list.erase(std::remove(list.begin(), list.end(), key), list.end());
}

// An unknown key gives the empty rectangle {0,0,0,0}, because its screen origin is (0,0) and its
// size 0.
RECT ClientScreenRect(uintptr_t key) {
  const WinWindowEntry* e = WinEntryOf(key);
  POINT o = WinScreenOrigin(key);
  return RECT{o.x, o.y, o.x + (e ? e->width : 0), o.y + (e ? e->height : 0)};
}

// Example: a client area at (100,50), 200 by 100, with frame {4,20,4,4}, gives {96,30,304,154}.
RECT WindowScreenRect(uintptr_t key) {
  const WinWindowEntry* e = WinEntryOf(key);
  RECT r = ClientScreenRect(key);
  if (e != nullptr) {
    r.left -= e->frame.left;
    r.top -= e->frame.top;
    r.right += e->frame.right;
    r.bottom += e->frame.bottom;
  }
  return r;
}

// Only the window's own flag is checked, not its ancestors'. A window in the middle of
// DestroyWindow counts as hidden, so exposure taken then treats it as gone.
bool ShownSelf(uintptr_t key) {
  const WinWindowEntry* e = WinEntryOf(key);
  return e != nullptr && e->shown && !e->destroying;
}

// Empty when there is no screen surface, which makes every visible region empty too.
GdiRegion ScreenBounds() {
  std::shared_ptr<GdiSurface> s = GdiScreenSurface();
  return s ? GdiRegion(RECT{0, 0, s->width, s->height}) : GdiRegion();
}

// White is what the screen shows where nothing drew: the pixels go back to
// it without being written where they can.
void FillScreen(const GdiRegion& region, uint32_t pixel) {
  if (pixel == kGdiScreenWhite) return GdiWhitenScreen(region);
  std::shared_ptr<GdiSurface> s = GdiScreenSurface();
  if (!s) return;
  // Clipped to the screen so that Row(y) and the column offsets stay within the surface.
  GdiRegion r = GdiRegion::Combine(region, ScreenBounds(), RGN_AND);
  for (const RECT& rc : r.Rects()) {
    GdiHoldScreen(rc);
    for (int32_t y = rc.top; y < rc.bottom; ++y)
      GdiFillColorBytes(s->Row(y) + 4 * ptrdiff_t{rc.left}, pixel, rc.right - rc.left, s->bitsPerPixel);
  }
}

// Climbs parent links to the first key that has no entry or no parent. A longer chain than
// kMaxDepth stops at whatever key it reached.
uintptr_t TopLevelOf(uintptr_t key) {
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    const WinWindowEntry* e = WinEntryOf(key);
    if (e == nullptr || e->parent == 0) return key;
    key = e->parent;
  }
  return key;
}

// The window and its descendants, the parent before its children. With
// `skipDying`, a descendant whose destruction has begun is left to that
// destruction, with its own descendants.
void Subtree(uintptr_t key, std::vector<uintptr_t>* out, bool skipDying = false) {
  // Preorder: each parent comes before its children, and siblings come top first. DestroyWindow
  // relies on this order for its WM_DESTROY and WM_NCDESTROY passes.
  out->push_back(key);
  if (const WinWindowEntry* e = WinEntryOf(key)) {
    std::vector<uintptr_t> children = e->children;
    for (uintptr_t c : children) {
      const WinWindowEntry* child = WinEntryOf(c);
      // Used by DestroyWindow: a child already being destroyed by a nested DestroyWindow belongs
      // to that call, so it is neither told twice nor erased twice.
      if (child != nullptr && !(skipDying && child->destroying)) Subtree(c, out, skipDying);
    }
  }
}

// Key 0 sends nothing and answers 0, so callers can pass a previous focus or capture of none as it
// is.
LRESULT Notify(uintptr_t key, UINT message, WPARAM w, LPARAM l) {
  return key != 0 ? SendMessageA(WinHandle(key), message, w, l) : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// The table, for the library's own code

std::recursive_mutex& WinTableLock() {
  // Recursive because public calls lock and then call others that lock again on the same thread
  // (MoveWindow into Place, for example). Like the table, it is never deleted.
  static std::recursive_mutex* mutex = new std::recursive_mutex;
  return *mutex;
}

// No destroying check and no last error set; callers wanting the Win32 behaviour use WinEntry.
WinWindowEntry* WinEntryOf(uintptr_t key) {
  auto it = T().windows.find(key);
  return it == T().windows.end() ? nullptr : &it->second;
}

// Passing `dying` as true lets queries such as GetClientRect, GetParent and GetWindowLongPtrA
// still answer while WM_DESTROY and WM_NCDESTROY are being handled.
WinWindowEntry* WinEntry(HWND window, bool dying) {
  WinWindowEntry* e = WinEntryOf(WinKey(window));
  if (e == nullptr || (e->destroying && !dying)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return e;
}

// Includes windows in the middle of DestroyWindow, since only erased entries are missing.
std::vector<uintptr_t> WinAllWindows() {
  std::vector<uintptr_t> all;
  for (const auto& [key, e] : T().windows) all.push_back(key);
  return all;
}

// Sums the origins up the parent chain. Example: a child at (10,20) in a top-level parent at
// (100,50) has its client area at (110,70). The walk stops at a missing entry or after kMaxDepth
// levels.
POINT WinScreenOrigin(uintptr_t key) {
  int64_t x = 0, y = 0;
  for (int depth = 0; key != 0 && depth < kMaxDepth; ++depth) {
    const WinWindowEntry* e = WinEntryOf(key);
    if (e == nullptr) break;
    x += e->origin.x;
    y += e->origin.y;
    key = e->parent;
  }
  // Far enough from the 32-bit limits that adding a size and a frame stays
  // inside them.
  return POINT{static_cast<LONG>(std::clamp<int64_t>(x, -kMaxPosition, kMaxPosition)),
               static_cast<LONG>(std::clamp<int64_t>(y, -kMaxPosition, kMaxPosition))};
}

// A parent link to a key with no entry fails ShownSelf, so such a window counts as hidden. A chain
// longer than kMaxDepth is judged on its first kMaxDepth windows.
bool WinIsVisible(uintptr_t key) {
  if (!Live(key)) return false;
  for (int depth = 0; key != 0 && depth < kMaxDepth; ++depth) {
    if (!ShownSelf(key)) return false;
    key = WinEntryOf(key)->parent;
  }
  return true;
}

// Starts from the window rectangle clipped to the screen. Going up one level at a time, it removes
// shown siblings stacked above and clips to the parent's client area, stopping early once nothing
// is left. The window's own children are not removed here.
GdiRegion WinVisibleFrame(uintptr_t key) {
  if (!WinIsVisible(key)) return GdiRegion();
  GdiRegion r = GdiRegion::Combine(GdiRegion(WindowScreenRect(key)), ScreenBounds(), RGN_AND);
  uintptr_t k = key;
  for (int depth = 0; depth < kMaxDepth && !r.IsEmpty(); ++depth) {
    // Siblings above this level of the chain cover it.
    for (uintptr_t s : Siblings(k)) {
      // Lists are top first, so the siblings before k are exactly those above it.
      if (s == k) break;
      if (ShownSelf(s)) r = GdiRegion::Combine(r, GdiRegion(WindowScreenRect(s)), RGN_DIFF);
    }
    uintptr_t parent = WinEntryOf(k)->parent;
    if (parent == 0) break;
    // Children are clipped to the parent's client area, not to its frame.
    r = GdiRegion::Combine(r, GdiRegion(ClientScreenRect(parent)), RGN_AND);
    k = parent;
  }
  return r;
}

GdiRegion WinVisibleClient(uintptr_t key) {
  // Children are cut out with their whole window rectangles, frames included.
  GdiRegion r = GdiRegion::Combine(WinVisibleFrame(key), GdiRegion(ClientScreenRect(key)), RGN_AND);
  if (const WinWindowEntry* e = WinEntryOf(key)) {
    for (uintptr_t c : e->children) {
      if (ShownSelf(c)) r = GdiRegion::Combine(r, GdiRegion(WindowScreenRect(c)), RGN_DIFF);
    }
  }
  return r;
}

// Must run under the lock before a change, with its result passed to WinApplyExposure after the
// change. Windows being destroyed are recorded too, with empty regions. The desktop is what no
// top-level window frame covers.
WinExposure WinTakeExposure() {
  WinExposure x;
  GdiRegion covered;
  for (const auto& [key, e] : T().windows) {
    x.before[key] = {WinVisibleFrame(key), WinVisibleClient(key)};
    if (e.parent == 0) covered = GdiRegion::Combine(covered, x.before[key].first, RGN_OR);
  }
  x.desktop = GdiRegion::Combine(ScreenBounds(), covered, RGN_DIFF);
  return x;
}

namespace {
// Starts at 1 and only grows; WinApplyExposure bumps it.
std::atomic<uint64_t> gGeneration{1};
}  // namespace

// A value different from one read earlier means that placement or stacking has been applied since
// then.
uint64_t WinPlacementGeneration() { return gGeneration.load(); }

void WinApplyExposure(const WinExposure& before, uintptr_t moved, POINT delta) {
  // Bumped before the screen check, so the count changes even when there is no screen surface to
  // update.
  gGeneration.fetch_add(1);
  std::shared_ptr<GdiSurface> screen = GdiScreenSurface();
  if (!screen) return;
  std::vector<uintptr_t> carried;
  // The moved window and all its descendants, since their screen positions change with it.
  if (moved != 0 && Live(moved)) Subtree(moved, &carried);
  auto inCarried = [&](uintptr_t k) {
    return std::find(carried.begin(), carried.end(), k) != carried.end();
  };
  // A pure resize has a zero delta, so no pixels are carried.
  const bool moving = !carried.empty() && (delta.x != 0 || delta.y != 0);

  // Each window's parts now and before (those of the moved windows where
  // they have gone), and what of the moved windows still shows: it keeps
  // its pixels (children copy the same ones).
  struct Parts {
    uintptr_t key;
    GdiRegion frame, client, prevFrame, prevClient, keep;
  };
  std::vector<Parts> parts;
  parts.reserve(T().windows.size());
  GdiRegion covered, travels;
  for (auto& [key, e] : T().windows) {
    Parts p{key, WinVisibleFrame(key), WinVisibleClient(key), {}, {}, {}};
    if (e.parent == 0) covered = GdiRegion::Combine(covered, p.frame, RGN_OR);
    // A window with no earlier entry (just created, or dropped by Place for a repaint) has empty
    // previous regions, so everything of it that shows counts as fresh.
    if (auto it = before.before.find(key); it != before.before.end()) {
      p.prevFrame = it->second.first;
      p.prevClient = it->second.second;
    }
    // Earlier regions of carried windows are shifted to where they would now be. Example: a fully
    // shown window moved right by 10 has fresh parts only where it comes out from under something
    // or from off the screen.
    if (inCarried(key)) {
      p.prevFrame.Offset(delta.x, delta.y);
      p.prevClient.Offset(delta.x, delta.y);
      if (moving) {
        // The parts shown both before and now, which are copied from the old screen rather than
        // repainted.
        p.keep = GdiRegion::Combine(p.frame, p.prevFrame, RGN_AND);
        travels = GdiRegion::Combine(travels, p.keep, RGN_OR);
      }
    }
    parts.push_back(std::move(p));
  }
  // The pixels that travel, read out first from where they were: only
  // those, as the screen shows them.
  const RECT reach = travels.Bounds();
  std::shared_ptr<GdiSurface> old;
  // Every travelling pixel is read before any is written, since a window's new place can overlap
  // where another carried window's pixels were.
  if (!travels.IsEmpty()) {
    old = GdiSurface::Create(reach.right - reach.left, reach.bottom - reach.top, 32, 4, false);
    // Without the copy surface, nothing is read or copied.
    if (!old) travels = GdiRegion();
    for (const RECT& rc : travels.Rects()) {
      // Read from the kept rectangle moved back by delta. Example: kept {110,50,210,150} with
      // delta (10,0) is read from {100,50,200,150}.
      GdiReadScreen(RECT{rc.left - delta.x, rc.top - delta.y, rc.right - delta.x, rc.bottom - delta.y},
                    old->Row(rc.top - reach.top) + 4 * ptrdiff_t{rc.left - reach.left}, old->stride);
    }
  }

  for (Parts& p : parts) {
    // No entry is added or erased between the two loops, so the key still has its entry.
    WinWindowEntry& e = T().windows.at(p.key);
    const GdiRegion& frame = p.frame;
    const GdiRegion& client = p.client;
    const GdiRegion& prevFrame = p.prevFrame;
    const GdiRegion& prevClient = p.prevClient;
    if (old) {
      for (const RECT& rc : p.keep.Rects()) {
        GdiHoldScreen(rc);
        for (int32_t y = rc.top; y < rc.bottom; ++y) {
          GdiCopyColorBytes(screen->Row(y) + 4 * ptrdiff_t{rc.left},
                            old->Row(y - reach.top) + 4 * ptrdiff_t{rc.left - reach.left}, rc.right - rc.left,
                            screen->bitsPerPixel);
        }
      }
    }
    // Client parts that show now but did not before. They are whitened on the screen and added to
    // the update region.
    GdiRegion fresh = GdiRegion::Combine(client, prevClient, RGN_DIFF);
    FillScreen(fresh, kClientPixel);
    RECT clientRect = ClientScreenRect(p.key);
    // The frame ring that shows now. It is painted grey only where it was not already frame ring
    // before, so a border that did not change is not rewritten.
    GdiRegion border = GdiRegion::Combine(frame, GdiRegion(clientRect), RGN_DIFF);
    GdiRegion prevBorder = GdiRegion::Combine(prevFrame, prevClient, RGN_DIFF);
    FillScreen(GdiRegion::Combine(border, prevBorder, RGN_DIFF), kFramePixel);
    if (!fresh.IsEmpty()) {
      // Update regions are kept in client coordinates. Example: a fresh rectangle at screen x 120,
      // for a client area at x 100, is stored at x 20.
      fresh.Offset(-clientRect.left, -clientRect.top);
      e.update = GdiRegion::Combine(e.update, fresh, RGN_OR);
    }
  }
  // Only the parts that were not desktop before are whitened.
  GdiRegion desktop = GdiRegion::Combine(ScreenBounds(), covered, RGN_DIFF);
  FillScreen(GdiRegion::Combine(desktop, before.desktop, RGN_DIFF), kDesktopPixel);
}

// Accepts windows being destroyed. It answers false for an unknown handle without setting a last
// error, and gives the visible region in client coordinates.
bool WinGetClientView(HWND window, WinClientView* view, GdiRegion* visible) {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  const WinWindowEntry* e = WinEntryOf(WinKey(window));
  if (e == nullptr) return false;
  RECT r = ClientScreenRect(WinKey(window));
  if (view != nullptr) *view = WinClientView{POINT{r.left, r.top}, e->width, e->height};
  if (visible != nullptr) {
    *visible = WinVisibleClient(WinKey(window));
    visible->Offset(-r.left, -r.top);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Making and destroying windows

HWND CreateHeadlessWindow(LONG width, LONG height) {
  // A client side must be 1 to 16384 pixels; Place allows 0.
  if (width <= 0 || height <= 0 || width > kMaxClientSide || height > kMaxClientSide) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  // Taken before the entry exists, so the whole visible client area of the new window counts as
  // fresh: it is whitened and becomes its update region.
  WinExposure before = WinTakeExposure();
  uintptr_t key = T().next;
  T().next += 0x10;
  WinWindowEntry& e = T().windows[key];
  e.width = width;
  e.height = height;
  // WS_VISIBLE is kept in step with `shown`. The new window starts at (0,0) with no frame and no
  // parent.
  e.style = WS_VISIBLE;
  // New windows go to the top of the top-level stacking order.
  T().top.insert(T().top.begin(), key);
  WinApplyExposure(before);
  return WinHandle(key);
}

BOOL DestroyWindow(HWND window) {
  std::vector<uintptr_t> doomed;
  {
    std::lock_guard<std::recursive_mutex> lock(WinTableLock());
    // `dying` is allowed, so that a second call on a window already being destroyed answers TRUE
    // instead of failing.
    WinWindowEntry* e = WinEntry(window, true);
    if (e == nullptr) return FALSE_;
    if (e->destroying) return TRUE_;  // from its own procedure, or a child's
    Subtree(WinKey(window), &doomed, true);
    // Set before any procedure runs: WinEntry without `dying` now rejects these windows, and a
    // nested DestroyWindow on any of them returns early.
    for (uintptr_t k : doomed) WinEntryOf(k)->destroying = true;
    Table& t = T();
    auto gone = [&](uintptr_t k) {
      return std::find(doomed.begin(), doomed.end(), k) != doomed.end();
    };
    // These are cleared without sending WM_KILLFOCUS, WM_CAPTURECHANGED or activation messages.
    if (gone(t.capture)) t.capture = 0;
    if (gone(t.focus)) t.focus = 0;
    if (gone(t.active)) t.active = 0;
    if (gone(t.foreground)) t.foreground = 0;
  }
  // The procedures see their windows while they are told; the parent first.
  for (uintptr_t k : doomed) Notify(k, WM_DESTROY, 0, 0);
  // Reverse preorder: every child gets WM_NCDESTROY before its parent. The lock is not held while
  // procedures run.
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) Notify(*it, WM_NCDESTROY, 0, 0);
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  // A procedure told may have destroyed some of them (or an ancestor) itself.
  doomed.erase(std::remove_if(doomed.begin(), doomed.end(), [](uintptr_t k) { return !Live(k); }),
               doomed.end());
  // Pixels and update regions of the others are recomputed as if the
  // doomed windows were still shown before.
  WinExposure before;
  // For a moment the windows are marked as not destroying, so the exposure sees them as still
  // shown. Their disappearance then counts as newly uncovered area for what lies beneath.
  for (uintptr_t k : doomed) WinEntryOf(k)->destroying = false;
  before = WinTakeExposure();
  for (uintptr_t k : doomed) WinEntryOf(k)->destroying = true;
  // Only the root leaves its sibling list; the descendants' lists go away with their erased
  // entries.
  Unlink(WinKey(window));
  for (uintptr_t k : doomed) {
    T().windows.erase(k);
    WinForgetInQueue(k);
    WinForgetInputContext(k);
  }
  WinApplyExposure(before);
  return TRUE_;
}

// Stays true while a window is being destroyed.
BOOL IsWindow(HWND window) {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  return Live(WinKey(window)) ? TRUE_ : FALSE_;
}

// A live window with a null rect sets ERROR_INVALID_PARAMETER. A dead one already has
// ERROR_INVALID_HANDLE from WinEntry.
BOOL GetClientRect(HWND window, RECT* rect) {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  WinWindowEntry* e = WinEntry(window, true);
  if (e == nullptr || rect == nullptr) {
    if (e != nullptr) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE_;
  }
  *rect = {0, 0, e->width, e->height};
  return TRUE_;
}

// ---------------------------------------------------------------------------
// Placement

namespace {

// Moves and sizes the client area, carrying its pixels; answers false for a
// dead window.
bool Place(HWND window, POINT origin, LONG width, LONG height, bool repaint) {
  // Callers may already hold the lock; the mutex is recursive.
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  WinWindowEntry* e = WinEntry(window);
  if (e == nullptr) return false;
  WinExposure before = WinTakeExposure();
  // Clamped to the same bound WinScreenOrigin keeps.
  origin.x = static_cast<LONG>(std::clamp<int64_t>(origin.x, -kMaxPosition, kMaxPosition));
  origin.y = static_cast<LONG>(std::clamp<int64_t>(origin.y, -kMaxPosition, kMaxPosition));
  // Measured in the parent's client coordinates. The whole subtree moves by the same amount on the
  // screen.
  POINT delta{origin.x - e->origin.x, origin.y - e->origin.y};
  e->origin = origin;
  e->width = std::clamp<LONG>(width, 0, kMaxClientSide);
  e->height = std::clamp<LONG>(height, 0, kMaxClientSide);
  if (repaint) {
    // The whole new area counts as uncovered.
    before.before.erase(WinKey(window));
  }
  WinApplyExposure(before, WinKey(window), delta);
  return true;
}

}  // namespace

// Keeps the size and moves only the client origin.
BOOL SetHeadlessWindowOrigin(HWND window, LONG x, LONG y) {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  WinWindowEntry* e = WinEntry(window);
  if (e == nullptr) return FALSE_;
  return Place(window, POINT{x, y}, e->width, e->height, false) ? TRUE_ : FALSE_;
}

// Takes the outer rectangle. Example: with frame {4,20,4,4}, (10,10,200,100) places the client at
// (14,30), 192 by 76. A size smaller than the frame gives 0.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  WinWindowEntry* e = WinEntry(window);
  if (e == nullptr) return FALSE_;
  const RECT f = e->frame;
  const LONG w = static_cast<LONG>(std::max<int64_t>(0, int64_t{width} - f.left - f.right));
  const LONG h = static_cast<LONG>(std::max<int64_t>(0, int64_t{height} - f.top - f.bottom));
  const POINT origin{
      static_cast<LONG>(std::clamp<int64_t>(int64_t{x} + f.left, -kMaxPosition, kMaxPosition)),
      static_cast<LONG>(std::clamp<int64_t>(int64_t{y} + f.top, -kMaxPosition, kMaxPosition))};
  return Place(window, origin, w, h, repaint != 0) ? TRUE_ : FALSE_;
}

// Each width must be 0 to 16384. The client area stays where it is, and the outer rectangle grows
// or shrinks around it.
BOOL SetHeadlessWindowFrame(HWND window, LONG left, LONG top, LONG right, LONG bottom) {
  if (left < 0 || top < 0 || right < 0 || bottom < 0 || left > kMaxClientSide ||
      top > kMaxClientSide || right > kMaxClientSide || bottom > kMaxClientSide) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE_;
  }
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  WinWindowEntry* e = WinEntry(window);
  if (e == nullptr) return FALSE_;
  WinExposure before = WinTakeExposure();
  e->frame = RECT{left, top, right, bottom};
  WinApplyExposure(before);
  return TRUE_;
}

// Null both for a top-level window and for a dead handle; only the latter sets
// ERROR_INVALID_HANDLE.
HWND GetParent(HWND window) {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  WinWindowEntry* e = WinEntry(window, true);
  return e != nullptr ? WinHandle(e->parent) : nullptr;
}

HWND SetParent(HWND window, HWND parent) {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  WinWindowEntry* e = WinEntry(window);
  if (e == nullptr) return nullptr;
  if (parent != nullptr) {
    // The new parent must be live and not being destroyed.
    if (WinEntry(parent) == nullptr) return nullptr;
    // Refuse a cycle: the window may not be an ancestor of its new parent.
    uintptr_t up = WinKey(parent);
    // Walks up from the new parent. Example: making A the parent of its own child B finds B's
    // parent A and is refused, and passing the window as its own parent is refused at the first
    // step.
    for (int depth = 0; up != 0 && depth < kMaxDepth; ++depth) {
      if (up == WinKey(window)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      up = WinEntryOf(up)->parent;
    }
  }
  WinExposure before = WinTakeExposure();
  const uintptr_t previous = e->parent;
  Unlink(WinKey(window));
  e->parent = WinKey(parent);
  // The window goes on top of its new siblings. Its origin is kept, so it now counts from the new
  // parent's client area, and its screen position can change.
  Siblings(WinKey(window)).insert(Siblings(WinKey(window)).begin(), WinKey(window));
  if (parent != nullptr) {
    e->style |= WS_CHILD;
  } else {
    e->style &= ~WS_CHILD;
  }
  WinApplyExposure(before);
  return WinHandle(previous);
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  if (WinEntry(window, true) == nullptr) return FALSE_;
  if (rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE_;
  }
  *rect = WindowScreenRect(WinKey(window));
  return TRUE_;
}

// A null handle stands for the screen.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  if ((from != nullptr && !Live(WinKey(from))) || (to != nullptr && !Live(WinKey(to)))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  POINT a = from != nullptr ? WinScreenOrigin(WinKey(from)) : POINT{0, 0};
  POINT b = to != nullptr ? WinScreenOrigin(WinKey(to)) : POINT{0, 0};
  const LONG dx = a.x - b.x;
  const LONG dy = a.y - b.y;
  if (points != nullptr) {
    for (UINT i = 0; i < count; ++i) {
      points[i].x += dx;
      points[i].y += dy;
    }
  }
  // Set so a caller can tell a zero offset from a failure.
  SetLastError(ERROR_SUCCESS);
  // dx in the low word and dy in the high word; for example, dx -5 and dy 3 give 0x0003FFFB.
  return static_cast<int>((static_cast<uint32_t>(dx) & 0xFFFF) |
                          ((static_cast<uint32_t>(dy) & 0xFFFF) << 16));
}

BOOL ClientToScreen(HWND window, POINT* point) {
  // The two calls lock separately, so the window could be destroyed between them.
  if (point == nullptr || window == nullptr || !IsWindow(window)) return FALSE_;
  MapWindowPoints(window, nullptr, point, 1);
  return TRUE_;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  if (point == nullptr || window == nullptr || !IsWindow(window)) return FALSE_;
  MapWindowPoints(nullptr, window, point, 1);
  return TRUE_;
}

BOOL ShowWindow(HWND window, int command) {
  bool was = false;
  // Any command other than SW_HIDE shows the window.
  const bool show = command != SW_HIDE;
  {
    std::lock_guard<std::recursive_mutex> lock(WinTableLock());
    WinWindowEntry* e = WinEntry(window);
    if (e == nullptr) return FALSE_;
    was = e->shown;
    // No change means no exposure and no WM_SHOWWINDOW.
    if (was == show) return was ? TRUE_ : FALSE_;
    WinExposure before = WinTakeExposure();
    e->shown = show;
    e->style = show ? (e->style | WS_VISIBLE) : (e->style & ~WS_VISIBLE);
    WinApplyExposure(before);
  }
  // Sent after the lock is released, and only to this window, not its descendants.
  SendMessageA(window, WM_SHOWWINDOW, show ? 1 : 0, 0);
  if (!show) {
    // A hidden window cannot keep the focus or the capture.
    HWND focus = GetFocus();
    // IsChild matches a descendant at any depth.
    if (focus != nullptr && (focus == window || IsChild(window, focus))) SetFocus(nullptr);
    HWND capture = GetCapture();
    if (capture != nullptr && (capture == window || IsChild(window, capture))) ReleaseCapture();
  }
  return was ? TRUE_ : FALSE_;
}

BOOL IsWindowVisible(HWND window) {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  return WinIsVisible(WinKey(window)) ? TRUE_ : FALSE_;
}

HWND GetTopWindow(HWND parent) {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  // With no parent, this gives the top of the top-level list.
  if (parent == nullptr) return T().top.empty() ? nullptr : WinHandle(T().top.front());
  WinWindowEntry* e = WinEntry(parent, true);
  if (e == nullptr || e->children.empty()) return nullptr;
  return WinHandle(e->children.front());
}

BOOL BringWindowToTop(HWND window) {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  if (WinEntry(window) == nullptr) return FALSE_;
  WinExposure before = WinTakeExposure();
  // Raises the window only among its own siblings; its ancestors keep their places.
  auto& list = Siblings(WinKey(window));
  list.erase(std::remove(list.begin(), list.end(), WinKey(window)), list.end());
  list.insert(list.begin(), WinKey(window));
  WinApplyExposure(before);
  return TRUE_;
}

HWND GetWindow(HWND window, UINT relation) {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  WinWindowEntry* e = WinEntry(window, true);
  if (e == nullptr) return nullptr;
  if (relation == GW_CHILD) return e->children.empty() ? nullptr : WinHandle(e->children.front());
  const auto& list = Siblings(WinKey(window));
  auto it = std::find(list.begin(), list.end(), WinKey(window));
  switch (relation) {
    case GW_HWNDFIRST: return WinHandle(list.front());
    case GW_HWNDLAST: return WinHandle(list.back());
    case GW_HWNDNEXT: return it + 1 < list.end() ? WinHandle(*(it + 1)) : nullptr;
    case GW_HWNDPREV: return it != list.begin() ? WinHandle(*(it - 1)) : nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

// Matches a descendant at any depth, but never the parent itself, since the walk starts from the
// window's parent.
BOOL IsChild(HWND parent, HWND window) {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  if (!Live(WinKey(parent))) return FALSE_;
  uintptr_t k = WinKey(window);
  for (int depth = 0; Live(k) && depth < kMaxDepth; ++depth) {
    k = WinEntryOf(k)->parent;
    if (k == WinKey(parent)) return TRUE_;
  }
  return FALSE_;
}

// The point is in the parent's client coordinates. Only direct children are tried, top first, and
// the first shown one whose window rectangle holds the point wins; otherwise the parent is
// returned. Example: a child with its window at (10,10)-(50,50) in the parent's client area
// catches (20,20).
HWND ChildWindowFromPoint(HWND parent, POINT point) {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  WinWindowEntry* e = WinEntry(parent);
  if (e == nullptr) return nullptr;
  if (point.x < 0 || point.y < 0 || point.x >= e->width || point.y >= e->height) return nullptr;
  POINT o = WinScreenOrigin(WinKey(parent));
  for (uintptr_t c : e->children) {
    RECT r = WindowScreenRect(c);
    LONG x = point.x + o.x, y = point.y + o.y;
    if (ShownSelf(c) && x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      return WinHandle(c);
    }
  }
  return parent;
}

HWND WindowFromPoint(POINT point) {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  const std::vector<uintptr_t>* list = &T().top;
  uintptr_t found = 0;
  // Descends level by level into the topmost shown window holding the point. It returns the
  // deepest one found, or null if no top-level window holds the point.
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    uintptr_t hit = 0;
    for (uintptr_t k : *list) {
      RECT r = WindowScreenRect(k);
      if (ShownSelf(k) && point.x >= r.left && point.x < r.right && point.y >= r.top &&
          point.y < r.bottom) {
        hit = k;
        break;
      }
    }
    if (hit == 0) break;
    found = hit;
    list = &WinEntryOf(hit)->children;
  }
  return WinHandle(found);
}

// ---------------------------------------------------------------------------
// Attributes

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  WinWindowEntry* e = WinEntry(window, true);
  if (e == nullptr) return 0;
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(e->procedure);
    case GWL_ID: return e->id;
    case GWL_STYLE: return e->style;
    case GWL_EXSTYLE: return e->exStyle;
    case GWL_USERDATA: return e->userData;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
}

// Works on windows being destroyed too.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  WinWindowEntry* e = WinEntry(window, true);
  if (e == nullptr) return 0;
  LONG_PTR previous = 0;
  switch (index) {
    case GWL_WNDPROC:
      previous = reinterpret_cast<LONG_PTR>(e->procedure);
      e->procedure = reinterpret_cast<WNDPROC>(value);
      break;
    case GWL_ID:
      previous = e->id;
      e->id = value;
      break;
    case GWL_STYLE:
      previous = e->style;
      e->style = static_cast<LONG>(value);
      break;
    case GWL_EXSTYLE:
      previous = e->exStyle;
      e->exStyle = static_cast<LONG>(value);
      break;
    case GWL_USERDATA:
      previous = e->userData;
      e->userData = value;
      break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
  // Set so that a previous value of 0 can be told from a failure.
  SetLastError(ERROR_SUCCESS);
  return previous;
}

LONG GetWindowLongA(HWND window, int index) {
  return static_cast<LONG>(GetWindowLongPtrA(window, index));
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
  // A procedure address does not fit 32 bits: only the pointer-sized call sets it.
  if (index == GWL_WNDPROC) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The 32-bit value is widened for the call and the previous value cut back to 32 bits.
  return static_cast<LONG>(SetWindowLongPtrA(window, index, value));
}

int GetWindowTextA(HWND window, char* text, int capacity) {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  WinWindowEntry* e = WinEntry(window, true);
  if (e == nullptr || text == nullptr || capacity <= 0) {
    if (e != nullptr) SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // At most capacity - 1 bytes are copied, and the text is always terminated. Example: capacity 4
  // with "Hello" gives "Hel" and returns 3.
  const size_t n = std::min(e->text.size(), static_cast<size_t>(capacity - 1));
  std::memcpy(text, e->text.data(), n);
  text[n] = '\0';
  return static_cast<int>(n);
}

int GetWindowTextLengthA(HWND window) {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  WinWindowEntry* e = WinEntry(window, true);
  // A length in bytes, not counting the terminator.
  return e != nullptr ? static_cast<int>(e->text.size()) : 0;
}

BOOL SetWindowTextA(HWND window, const char* text) {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  WinWindowEntry* e = WinEntry(window, true);
  if (e == nullptr) return FALSE_;
  // A null text clears it.
  e->text = text != nullptr ? text : "";
  return TRUE_;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  bool wasDisabled = false;
  {
    std::lock_guard<std::recursive_mutex> lock(WinTableLock());
    WinWindowEntry* e = WinEntry(window);
    if (e == nullptr) return FALSE_;
    wasDisabled = !e->enabled;
    // No change sends no WM_ENABLE. The answer is whether the window was disabled before.
    if (wasDisabled == !enable) return wasDisabled ? TRUE_ : FALSE_;
    e->enabled = enable != 0;
    e->style = enable ? (e->style & ~WS_DISABLED) : (e->style | WS_DISABLED);
  }
  // Only focus held by this window itself is dropped.
  if (!enable && GetFocus() == window) SetFocus(nullptr);
  SendMessageA(window, WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled ? TRUE_ : FALSE_;
}

BOOL IsWindowEnabled(HWND window) {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  WinWindowEntry* e = WinEntry(window);
  return e != nullptr && e->enabled ? TRUE_ : FALSE_;
}

// ---------------------------------------------------------------------------
// Foreground, activation, focus and capture

HWND GetForegroundWindow() {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  return WinHandle(T().foreground);
}

// Each step locks on its own: the foreground is recorded, its top-level window is raised, and then
// activated.
BOOL SetForegroundWindow(HWND window) {
  {
    std::lock_guard<std::recursive_mutex> lock(WinTableLock());
    if (WinEntry(window) == nullptr) return FALSE_;
    T().foreground = TopLevelOf(WinKey(window));
  }
  BringWindowToTop(WinHandle(TopLevelOf(WinKey(window))));
  SetActiveWindow(window);
  return TRUE_;
}

HWND GetActiveWindow() {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  return WinHandle(T().active);
}

HWND SetActiveWindow(HWND window) {
  uintptr_t previous = 0;
  uintptr_t next = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(WinTableLock());
    if (window != nullptr && WinEntry(window) == nullptr) return nullptr;
    previous = T().active;
    next = window != nullptr ? TopLevelOf(WinKey(window)) : 0;
    // Staying within the same top-level window sends no messages.
    if (previous == next) return WinHandle(previous);
    T().active = next;
  }
  // The window losing activation is told first. WM_ACTIVATEAPP goes out only when activation
  // passes from none to some window or back. Each lParam carries the other window's handle.
  if (previous != 0) {
    Notify(previous, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(next));
    if (next == 0) Notify(previous, WM_ACTIVATEAPP, FALSE_, 0);
  }
  if (next != 0) {
    if (previous == 0) Notify(next, WM_ACTIVATEAPP, TRUE_, 0);
    Notify(next, WM_ACTIVATE, WA_ACTIVE, static_cast<LPARAM>(previous));
  }
  return WinHandle(previous);
}

HWND GetFocus() {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  return WinHandle(T().focus);
}

HWND SetFocus(HWND window) {
  uintptr_t previous = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(WinTableLock());
    if (window != nullptr) {
      WinWindowEntry* e = WinEntry(window);
      if (e == nullptr) return nullptr;
      // A disabled window cannot take the focus.
      if (!e->enabled) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
    }
    previous = T().focus;
    if (previous == WinKey(window)) return WinHandle(previous);
    T().focus = WinKey(window);
  }
  // The target's top-level window is activated before WM_KILLFOCUS goes to the window losing the
  // focus.
  if (window != nullptr) SetActiveWindow(window);
  Notify(previous, WM_KILLFOCUS, WinKey(window), 0);
  // A procedure that handled the earlier messages may have moved the focus again; WM_SETFOCUS goes
  // out only if it is still here.
  if (window != nullptr && GetFocus() == window) {
    SendMessageA(window, WM_SETFOCUS, previous, 0);
  }
  return WinHandle(previous);
}

HWND GetCapture() {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  return WinHandle(T().capture);
}

HWND SetCapture(HWND window) {
  uintptr_t previous = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(WinTableLock());
    if (WinEntry(window) == nullptr) return nullptr;
    previous = T().capture;
    T().capture = WinKey(window);
  }
  // Handing the capture to the window that already holds it sends nothing.
  if (previous != 0 && previous != WinKey(window)) {
    Notify(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  }
  return WinHandle(previous);
}

BOOL ReleaseCapture() {
  uintptr_t previous = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(WinTableLock());
    previous = T().capture;
    T().capture = 0;
  }
  // With no earlier holder, Notify sends nothing, and the call still answers TRUE.
  Notify(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE_;
}

void ResetHeadlessWindowState() {
  std::lock_guard<std::recursive_mutex> lock(WinTableLock());
  WinExposure before = WinTakeExposure();
  Table& t = T();
  t.top.clear();
  // Every window is kept but made top-level and shown, at (0,0) with no frame. Sizes, texts,
  // procedures and update regions stay as they were.
  for (auto& [key, e] : t.windows) {
    e.parent = 0;
    e.children.clear();
    e.origin = POINT{0, 0};
    e.frame = RECT{0, 0, 0, 0};
    e.shown = true;
    e.style = (e.style | WS_VISIBLE) & ~WS_CHILD;
    t.top.push_back(key);
  }
  // Keys grow with creation, so descending order puts the newest window first.
  std::sort(t.top.rbegin(), t.top.rend());  // the newest on top
  // These are cleared without sending any messages.
  t.foreground = t.active = t.focus = t.capture = 0;
  WinResetScreens();
  WinApplyExposure(before);
}
