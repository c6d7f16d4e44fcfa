// Where dialogs and windows open: centred over their owner or on their screen, kept on the screen.
#pragma once

class QWidget;

// Centres the window over its owner (the screen when it has none), kept on the screen: never
// right of or below it, never above or left of its top-left corner.
void center_dialog(QWidget* window);

// Centres the window on its screen, its top-left corner at least (0, 0).
void center_window_on_screen(QWidget* window);
