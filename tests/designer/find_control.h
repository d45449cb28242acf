// A window's control by its name, for the window tests. A control that is
// not there fails the test and gives a stand-in of its type that no window
// shows, so a missing control ends neither the test nor the program: the
// checks after it and the tests after it still run.
#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <QWidget>
#include <type_traits>

namespace kv::test {

template <class W>
W* FindControl(QWidget* window, const char* name) {
  if (W* w = window ? window->findChild<W*>(QString::fromUtf8(name)) : nullptr) return w;
  ADD_FAILURE() << "no control " << name;
  // An abstract button type stands in as a push button.
  using StandIn = std::conditional_t<std::is_abstract_v<W>, QPushButton, W>;
  static StandIn* standIn = new StandIn;
  return standIn;
}

}  // namespace kv::test
