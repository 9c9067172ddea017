#include "gdi/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace plat::gdi {

namespace {

#ifndef LX_DEFAULT_FONT
#define LX_DEFAULT_FONT ""
#endif

constexpr int kDefaultCellHeight = 12;
constexpr int kMaxCellHeight = 1000;

// FreeType is loaded on the first text drawn, not with the platform: most
// processes (every screenshot and thumbnail of a picture) draw no text, and
// FreeType with the libraries it needs costs a new process more than a
// millisecond to map and link. Without it text draws as without a font
// file: every call succeeds, nothing is drawn.
struct FreeType {
  FT_Library library = nullptr;
  decltype(&FT_New_Memory_Face) newMemoryFace = nullptr;
  decltype(&FT_Set_Char_Size) setCharSize = nullptr;
  decltype(&FT_Done_Face) doneFace = nullptr;
  decltype(&FT_Load_Char) loadChar = nullptr;
};

const FreeType &Ft() {
  static const FreeType ft = [] {
    FreeType f;
    void *module = dlopen(LX_FREETYPE_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!module) return f;
    auto init = reinterpret_cast<decltype(&FT_Init_FreeType)>(dlsym(module, "FT_Init_FreeType"));
    f.newMemoryFace = reinterpret_cast<decltype(&FT_New_Memory_Face)>(dlsym(module, "FT_New_Memory_Face"));
    f.setCharSize = reinterpret_cast<decltype(&FT_Set_Char_Size)>(dlsym(module, "FT_Set_Char_Size"));
    f.doneFace = reinterpret_cast<decltype(&FT_Done_Face)>(dlsym(module, "FT_Done_Face"));
    f.loadChar = reinterpret_cast<decltype(&FT_Load_Char)>(dlsym(module, "FT_Load_Char"));
    // The module stays loaded for the process: faces live in caches.
    if (!init || !f.newMemoryFace || !f.setCharSize || !f.doneFace || !f.loadChar || init(&f.library) != 0)
      f = FreeType{};
    return f;
  }();
  return ft;
}

FT_Library Library() { return Ft().library; }

// Font files are read once and shared by every face made from them.
std::shared_ptr<std::vector<uint8_t>> ReadFontFile(const std::string &path) {
  static auto *cache = new std::map<std::string, std::shared_ptr<std::vector<uint8_t>>>;
  auto it = cache->find(path);
  if (it != cache->end()) return it->second;
  std::shared_ptr<std::vector<uint8_t>> bytes;
  if (FILE *f = std::fopen(path.c_str(), "rb")) {
    auto data = std::make_shared<std::vector<uint8_t>>();
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data->insert(data->end(), buffer, buffer + n);
    std::fclose(f);
    if (!data->empty()) bytes = data;
  }
  (*cache)[path] = bytes;
  return bytes;
}

// The bold face lives beside the regular one: "Name.ttf" -> "Name-Bold.ttf".
std::string BoldPath(const std::string &regular) {
  size_t dot = regular.rfind('.');
  if (dot == std::string::npos) return regular + "-Bold";
  return regular.substr(0, dot) + "-Bold" + regular.substr(dot);
}

// Cell height (ascent + descent) and em size in pixels. A positive
// lfHeight asks for the cell height, a negative one for the em size, 0 for
// the default.
void SizesFor(LONG lfHeight, double cellPerEm, int *cell, double *em) {
  if (lfHeight == 0) lfHeight = kDefaultCellHeight;
  if (lfHeight > 0) {
    *cell = std::min<LONG>(lfHeight, kMaxCellHeight);
    *em = *cell / cellPerEm;
  } else {
    double e = std::min<double>(-static_cast<double>(lfHeight), kMaxCellHeight);
    *cell = std::max(1, static_cast<int>(std::lround(e * cellPerEm)));
    *em = e;
  }
}

}  // namespace

LOGFONTW DefaultLogFont() {
  LOGFONTW lf{};
  lf.lfHeight = kDefaultCellHeight;
  lf.lfWeight = FW_NORMAL;
  return lf;
}

std::shared_ptr<FontFace> FontFace::Open(const LOGFONTW &lf) {
  std::shared_ptr<FontFace> f(new FontFace);
  std::string path = LX_DEFAULT_FONT;
  std::shared_ptr<std::vector<uint8_t>> file;
  if (lf.lfWeight >= FW_BOLD) file = ReadFontFile(BoldPath(path));
  if (!file && !path.empty()) file = ReadFontFile(path);
  FT_Face face = nullptr;
  if (file && Library() &&
      Ft().newMemoryFace(Library(), file->data(), static_cast<FT_Long>(file->size()), 0, &face) != 0)
    face = nullptr;
  if (!face) {
    // Stand-in metrics: the usual 1.2 ratio of line height to em size.
    double em;
    SizesFor(lf.lfHeight, 1.2, &f->height_, &em);
    f->ascent_ = static_cast<int>(std::lround(f->height_ * 0.8));
    return f;
  }
  double ascender = face->ascender, descender = face->descender;
  double cellUnits = ascender - descender;
  if (cellUnits <= 0 || face->units_per_EM == 0) cellUnits = face->units_per_EM ? face->units_per_EM * 1.2 : 1;
  double em;
  SizesFor(lf.lfHeight, cellUnits / std::max<double>(1, face->units_per_EM), &f->height_, &em);
  f->ascent_ = static_cast<int>(std::lround(f->height_ * ascender / cellUnits));
  Ft().setCharSize(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72);
  f->face_ = face;
  f->file_ = file;
  return f;
}

FontFace::~FontFace() {
  if (face_) Ft().doneFace(static_cast<FT_Face>(face_));
}

const Glyph &FontFace::GetGlyph(char32_t c) {
  auto it = glyphs_.find(c);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  FT_Face face = static_cast<FT_Face>(face_);
  if (!face || Ft().loadChar(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
    g.advance = std::max(1, height_ / 2);
  } else {
    FT_GlyphSlot slot = face->glyph;
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    const FT_Bitmap &bm = slot->bitmap;
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.width > 0 && bm.rows > 0) {
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      g.width = static_cast<int>(bm.width);
      g.height = static_cast<int>(bm.rows);
      g.alpha.resize(static_cast<size_t>(g.width) * g.height);
      for (int y = 0; y < g.height; ++y) {
        const uint8_t *row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        std::copy(row, row + g.width, g.alpha.begin() + static_cast<ptrdiff_t>(y) * g.width);
      }
      if (bm.num_grays != 256 && bm.num_grays > 1)
        for (uint8_t &a : g.alpha) a = static_cast<uint8_t>(a * 255 / (bm.num_grays - 1));
    }
  }
  return glyphs_.emplace(c, std::move(g)).first->second;
}

void TextAdvances(FontFace &face, const char16_t *text, int count, std::vector<int> *advances) {
  advances->assign(static_cast<size_t>(std::max(0, count)), 0);
  for (int i = 0; i < count; ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      (*advances)[i] = face.GetGlyph(c).advance;
      ++i;
      continue;
    }
    (*advances)[i] = face.GetGlyph(c).advance;
  }
}

}  // namespace plat::gdi
