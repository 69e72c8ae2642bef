#pragma once

#include <QGuiApplication>
#include <memory>

namespace tovin::tool {

// The application fonts, painting and the network need, on the offscreen platform: the tool
// never opens a display. None when one exists already.
std::unique_ptr<QGuiApplication> MakeToolApplication();

}  // namespace tovin::tool
