#pragma once

// Asks the system to draw a native window's frame dark or light. Here the window manager draws
// frames, so beyond reporting a null window this does nothing. GUI thread.

class QWindow;

void setWindowFrameTheme(QWindow* window, bool dark);
