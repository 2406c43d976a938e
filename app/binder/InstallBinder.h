#pragma once

namespace trelk::binder {

// Makes the binder's views the ones every profile window shows: the navigation tree and the
// pages of the page framework. Called once at start-up, before the first profile window.
void InstallBinder();

} // namespace trelk::binder
