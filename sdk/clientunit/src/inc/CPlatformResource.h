#pragma once

// Holds the platform resources of the library's global object. It has none of its own yet; it is
// built first and destroyed last, so that every other member may rely on it.
class CPlatformResource {
 public:
  virtual ~CPlatformResource();
};
