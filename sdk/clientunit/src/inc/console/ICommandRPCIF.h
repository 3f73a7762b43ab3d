#pragma once

// One interface object of the debug console: a named set of methods an operator can call after
// "cd" into it. Method words are compared without regard to case.

namespace CommandRPC {

class ICommandRPCIF {
 public:
  enum eExecuteResult { eExecuteDone = 0, eExecuteNoMethod = 1, eExecuteBadParameter = 2 };

  virtual ~ICommandRPCIF() = default;
  // The class name ("CCmdSayHi", ...). 0.
  virtual int GetName(const char*& pszName) const = 0;
  // Runs the method with the parameter text (the rest of the command line). 0 done; 1 no such
  // method ("method no-exist:%s.\n" printed); 2 too few parameters ("method parameter error:%s.\n"
  // printed).
  virtual int Execute(const char* pszMethod, const char* pszParameters) = 0;
  // One line per method. 0.
  virtual int Describe() = 0;
};

}  // namespace CommandRPC
