#pragma once
// For the platform and its tests: every accessibility change that a window announces passes
// an observer before it goes to Qt. Qt hands changes on only while a screen reader listens, so
// this is where a test sees them.

class QAccessibleEvent;

namespace platform {

using AccessibilityObserver = void (*)(QAccessibleEvent* event);

// Installs `observer` (null for none) and returns the one it replaces.
AccessibilityObserver SetAccessibilityObserver(AccessibilityObserver observer);

// Announces a change past the observer to Qt; every window's announcements go through here.
void UpdateAccessibility(QAccessibleEvent* event);

} // namespace platform
