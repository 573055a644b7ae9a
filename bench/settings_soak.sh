#!/usr/bin/env bash
# Soak of the settings store's crash safety: the same kill-while-writing check as
# the unit test, for 1,000 rounds (ROUNDS overrides).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default --target engine_tests
AC_SETTINGS_KILL_ROUNDS="${ROUNDS:-1000}" build/default/bin/engine_tests \
  --gtest_filter='SettingsStoreTest.KilledWriterLeavesTheOldOrTheNewValue'
