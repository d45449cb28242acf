// The login's windows: the password question of 登录... and the password
// window 密码设置窗口 of 登录密码设置.
#pragma once

class QWidget;

namespace kv {

// Asks for the login password: -1 cancelled, 0 right, 1 wrong (after its
// message). A store that cannot be read counts as wrong.
int Login_CheckPassword();

// The password window, modal. Returns true when a password was set or
// cleared; cleared tells whether the login password is now empty.
bool PasswordWindow_Show(QWidget* owner, bool& cleared);

}  // namespace kv
