#pragma once

// Marks the entry point of a module that marovel-cli loads on demand (modules are built with
// hidden symbols, so only this one is found by name).
#if defined(_WIN32)
#define MAROVEL_MODULE_EXPORT __declspec(dllexport)
#else
#define MAROVEL_MODULE_EXPORT __attribute__((visibility("default")))
#endif
