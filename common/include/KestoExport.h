#pragma once

// Marks a function that a shared library of the suite exports under its plain C name. Everything
// else is hidden by the common build flags.
#define KESTO_EXPORT extern "C" __attribute__((visibility("default")))
