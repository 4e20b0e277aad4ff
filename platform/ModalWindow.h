#pragma once
// For the platform only: how every modal window the program shows is framed, run and left.

#include "platform/Types.h"

class QDialog;
class QWidget;

namespace platform {

// A dialog's frame: a title bar with a close box, no minimise or maximise box, not resizable.
// A dialog laid out by Qt keeps the size its layout asks for, growing only as its layout does.
void GiveDialogFrame(QWidget& dialog);

// The window a modal window belongs to when its caller names none: the active window, else
// the main window.
QWidget* ModalOwner();

// Runs `dialog` modally; when it ends, its owner is activated again and gets the keyboard
// focus back, as the window system does for the owner of a dialog that ends.
int RunModal(QDialog& dialog);

// AfxMessageBox's window: a box titled with the application's name, with OK, or Yes and No for
// MB_YESNO; the button pressed, or 0 without a widget application (a text-only run).
int ShowMessageBoxWindow(const char* text, UINT type);

} // namespace platform
