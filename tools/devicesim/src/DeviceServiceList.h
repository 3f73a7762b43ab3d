// The virtual device's services, one line each (no include guard: used once per expansion). A
// service's .cpp ends with DEVICESIM_DEFINE_SERVICE(<class>); its line here makes every new
// device run it. Order: the order in which the services register and start.

#define DEVICESIM_SERVICE_LIST(X) \
  X(CLoginService)                \
  X(CEventService)                \
  X(CHeartBeatService)            \
  X(CConfigService)               \
  X(CLiveStreamService)           \
  X(CDecoderService)              \
  X(CRemoteCommandService)        \
  X(CRecordService)               \
  X(CHistoryStreamService)        \
  X(CTransferService)
