/*
 * Keeps the process-wide map from handle numbers to GDI objects and builds the stock objects on
 * first request. AddObject takes a finished object, which the map then owns through its
 * shared_ptr, and FindObject looks it up by number until RemoveObject erases it. The table
 * functions take no lock themselves, so a caller holds GdiMutex across the lookup and for as long
 * as it uses the pointer.
 */
#include "gdi/gdi_objects.h"

#include "gdi/bitmap_factory.h"
#include "gdi/font.h"

#include <unordered_map>

namespace plat::gdi {

namespace {

// Handles carry a tag in their upper bits so that small integers and
// handles of other kinds never name a GDI object by accident, and a serial
// number that only grows, so a deleted handle is never handed out again.
constexpr uintptr_t kHandleTag = uintptr_t{0x47440} << 28;
// The first handle is the tag plus 8 and the next the tag plus 16, so the low three bits stay
// zero.
constexpr uintptr_t kHandleStep = 8;

struct Table {
  std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>> objects;
  uintptr_t next = kHandleTag + kHandleStep;
  // Indexed directly by stock number; entries that MakeStock does not fill stay 0, the null
  // handle.
  uintptr_t stock[DEFAULT_GUI_FONT + 1] = {};
  uintptr_t defaultBitmap = 0;
  bool stockMade = false;
};

Table &TheTable() {
  static Table *t = new Table;  // lives until exit; DCs may be released late
  return *t;
}

uintptr_t AddStock(std::shared_ptr<GdiObject> o) {
  o->stock = true;
  return AddObject(std::move(o));
}

uintptr_t StockBrush(COLORREF c, bool hollow) {
  auto b = std::make_shared<Brush>();
  b->color = c;
  b->hollow = hollow;
  return AddStock(b);
}

uintptr_t StockPen(COLORREF c, bool hollow) {
  auto p = std::make_shared<Pen>();
  p->color = c;
  p->hollow = hollow;
  return AddStock(p);
}

void MakeStock(Table &t) {
  t.stockMade = true;
  t.stock[WHITE_BRUSH] = StockBrush(RGB(255, 255, 255), false);
  t.stock[LTGRAY_BRUSH] = StockBrush(RGB(192, 192, 192), false);
  t.stock[GRAY_BRUSH] = StockBrush(RGB(128, 128, 128), false);
  t.stock[DKGRAY_BRUSH] = StockBrush(RGB(64, 64, 64), false);
  t.stock[BLACK_BRUSH] = StockBrush(RGB(0, 0, 0), false);
  t.stock[NULL_BRUSH] = StockBrush(RGB(0, 0, 0), true);
  t.stock[WHITE_PEN] = StockPen(RGB(255, 255, 255), false);
  t.stock[BLACK_PEN] = StockPen(RGB(0, 0, 0), false);
  t.stock[NULL_PEN] = StockPen(RGB(0, 0, 0), true);
  auto font = std::make_shared<Font>();
  font->logFont = DefaultLogFont();
  t.stock[SYSTEM_FONT] = AddStock(font);
  // Both indices name one object, so the two handles compare equal.
  t.stock[DEFAULT_GUI_FONT] = t.stock[SYSTEM_FONT];
  std::shared_ptr<Bitmap> mono = AllocateBitmap(1, 1, IndexedFormat(1), MonochromePalette(), 2, false);
  t.defaultBitmap = AddStock(mono);
}

}  // namespace

std::mutex &GdiMutex() {
  static std::mutex *m = new std::mutex;
  return *m;
}

uintptr_t AddObject(std::shared_ptr<GdiObject> obj) {
  Table &t = TheTable();
  uintptr_t h = t.next;
  t.next += kHandleStep;
  t.objects.emplace(h, std::move(obj));
  return h;
}

GdiObject *FindObject(uintptr_t handle) {
  Table &t = TheTable();
  auto it = t.objects.find(handle);
  // The pointer is borrowed from the table and does not keep the object alive after RemoveObject.
  return it == t.objects.end() ? nullptr : it->second.get();
}

// Neither the stock flag nor the selection count is looked at here.
bool RemoveObject(uintptr_t handle) { return TheTable().objects.erase(handle) > 0; }

uintptr_t StockObject(int index) {
  Table &t = TheTable();
  if (!t.stockMade) MakeStock(t);
  if (index < 0 || index > DEFAULT_GUI_FONT) return 0;
  return t.stock[index];
}

uintptr_t DefaultBitmap() {
  Table &t = TheTable();
  if (!t.stockMade) MakeStock(t);
  return t.defaultBitmap;
}

}  // namespace plat::gdi
