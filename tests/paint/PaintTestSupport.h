// A GUI application for the tests that measure fonts, and readers of what the
// exports wrote.
#pragma once

#include <QImage>
#include <QRect>

#include <string>

// Creates the offscreen GUI application once.
void EnsureGuiApplication();

// Pixels inside `area` that are not white.
int NonWhitePixels(const QImage& image, const QRect& area);

std::string ReadFile(const std::string& path);
