// The component's process-wide settings store and language table. They are
// made when the library is loaded (its attach entry), the store first and
// the table second, whose making reads the "Language" setting and the
// language file; they are destroyed in the reverse order when it is
// unloaded. Until then, and when making them failed, lookups give the
// not-found text.
#pragma once

#include <cstdint>

#include "plat/platform.h"
#include "settings/language_text.h"
#include "settings/reg_settings.h"

// Makes both (again, replacing what exists); false when they could not be
// made, in which case neither exists.
bool CreateProcessTexts();
void DestroyProcessTexts();

CRegSettings *ProcessSettings();
CLanguageText *ProcessLanguageText();
// The language table's text of an identifier, or the not-found text when
// there is no table.
LPCWSTR ProcessText(int32_t id);
