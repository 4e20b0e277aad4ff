#pragma once
// The program's resources: menu, accelerators, toolbar, icon, dialog templates, strings and
// version, as data tables for the platform.

#include "platform/Resource.h"
#include "res/ResourceIds.h"

namespace res {
// Every table of the program, for platform::SetResources.
const platform::ResourceSet& Tables();
// The title banner of the main window.
extern const char* const kTitleBanner;
} // namespace res
