#include "settings/process_texts.h"

#include <memory>
#include <new>

namespace {

// Destroyed in the reverse order of definition at exit as well, should the
// library never be unloaded.
std::unique_ptr<CRegSettings> g_settings;
std::unique_ptr<CLanguageText> g_texts;

}  // namespace

bool CreateProcessTexts() {
  DestroyProcessTexts();
  try {
    g_settings = std::make_unique<CRegSettings>();
    g_texts = std::make_unique<CLanguageText>(*g_settings, ProcessAppFolder());
  } catch (const std::bad_alloc &) {
    DestroyProcessTexts();
    return false;
  }
  return true;
}

void DestroyProcessTexts() {
  g_texts.reset();
  g_settings.reset();
}

CRegSettings *ProcessSettings() { return g_settings.get(); }
CLanguageText *ProcessLanguageText() { return g_texts.get(); }

LPCWSTR ProcessText(int32_t id) { return g_texts ? g_texts->GetText(id) : kLanguageNotFoundText; }
