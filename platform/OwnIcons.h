#pragma once
// For the platform only: the pictures of windows read by the program's own picture reader
// (SetIconReader) rather than by Qt, whose reading of a picture file loads every image plug-in
// it has, with their libraries. A main window shows three from its start: its icon, its tool
// bar's buttons, and the arrow of its menu bar's extension from Qt's style.

class QIcon;
class QImage;
class QStyle;

namespace platform {

// The icon of the picture resource `picture`: through the program's reader when there is one
// and it can read it, else through Qt.
QIcon IconFromResource(const char* picture);

// The picture resource `picture` as an image, read as above.
QImage ImageFromResource(const char* picture);

// The application's style with the standard icons of a main window read as above; the same
// pixels as the style's own.
QStyle* StyleWithOwnIcons();

} // namespace platform
