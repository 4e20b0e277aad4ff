// A test program lies apart from the installed programs' helpers: it names the SVG drawer
// the build made, before any test converts a picture.

#include "imagekit/ImageKit.h"

namespace {

const bool kDrawerNamed = (imagekit::UseSvgDrawer(TOVALEEN_SVG_DRAWER), true);

} // namespace
