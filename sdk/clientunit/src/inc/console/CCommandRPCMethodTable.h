#pragma once

// The common part of the console's interface objects: a table of methods, each with its word,
// its parameter type names and its handler. Execute finds the method (without regard to case),
// cuts the parameter text into words like a command line and refuses a call with fewer words
// than the method takes; Describe prints "\tint <method> (void);\n" or
// "\tint <method> ( <type>, <type> );\n" per method.

#include <functional>
#include <string>
#include <vector>

#include "CCommandWords.h"
#include "ICommandRPCIF.h"

namespace CommandRPC {

class CCommandRPCMethodTable : public ICommandRPCIF {
 public:
  struct tagMethod {
    const char* pszWord;
    std::vector<const char*> vecParameterTypes;
    // Runs with at least as many words as the method has parameter types.
    std::function<void(const CCommandWords& cWords)> fnRun;
    // The method prints nothing when it lacks words (instead of the parameter error line).
    bool bSilentWhenShort = false;
  };

  int GetName(const char*& pszName) const override {
    pszName = m_pszName;
    return 0;
  }
  int Execute(const char* pszMethod, const char* pszParameters) override;
  int Describe() override;

 protected:
  CCommandRPCMethodTable(const char* pszName, std::vector<tagMethod> vecMethods)
      : m_pszName(pszName), m_vecMethods(std::move(vecMethods)) {}

 private:
  const char* m_pszName;
  std::vector<tagMethod> m_vecMethods;
};

}  // namespace CommandRPC
