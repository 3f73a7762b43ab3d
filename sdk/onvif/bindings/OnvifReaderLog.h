#pragma once

// The log hook of the library's own reader in the bindings (VideoEncoderReader.cpp): the bindings
// are shared with the virtual device and know nothing of the library's log, so the library hands
// them a writer. Without one nothing is written.

// One line for a reply element that was cut short: the source name, the reader's name, the source
// line and the SOAP error code that ended the element.
using OnvifReaderLog = void (*)(const char* pszSource, const char* pszFunction, int nLine,
                                unsigned nError);

// Sets the writer (null: none); safe to call from any thread.
void SetOnvifReaderLog(OnvifReaderLog pfnLog);
