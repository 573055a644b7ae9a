#pragma once
// The application state that network A's SDK reports: whether the application has
// gone to the background or come back to the foreground. The numbers are the
// SDK's own and are kept as they are.

namespace NetworkA {

enum class AppState { Background = 0, Foreground = 1 };

}  // namespace NetworkA
