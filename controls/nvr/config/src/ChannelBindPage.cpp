/*
 * Turns decoder channel records into display rows, assembles the one-key source from stored
 * settings, and sends connect and disconnect commands for bindings. OneKeySource supplies the data
 * that OneKeyBind wraps into a connect record for decoder channel 0. BindRows works from the
 * working copies in the configuration store, while CBindRefresh::Tick asks the device for fresh
 * records; both format them through BindRow. The delete functions read the working copy to decide
 * whether a command is needed and leave that copy as it is.
 */
#include "ChannelBindPage.h"

#include <cstring>

#include "CKeyStore.h"
#include "CSecretBox.h"
#include "ConfigStore.h"
#include "ControlText.h"
#include "ServerPage.h"

namespace NvrConfig {

namespace {

constexpr int32_t kAnalogMode = 3;
constexpr int32_t kUserRejected = 21;
constexpr int32_t kPasswordRejected = 22;

// In mode 3 a clear mask bit means analog: with mask 0x5, bits 0 and 2 are set, so channel 1 is
// analog and channel 2 is not. The bounds test comes before the shift, because shifting a 32-bit
// mask by a negative count or by 32 or more is undefined.
bool IsAnalog(int32_t nChannel) {
  const VdResModeStruct& stMode = CConfigStore::Instance().m_stCustom.stWorking.VdResMode;
  return stMode.Mode == kAnalogMode && nChannel >= 0 && nChannel < 32 && (stMode.ChannelMask >> nChannel & 1u) == 0;
}

}  // namespace

// Each setting is read on its own, so a missing or unusable one leaves the default of
// tagOneKeySource in place without affecting the others.
tagOneKeySource OneKeySource(Settings::CKeyStore& store, KestoPlatform::CSecretBox& box) {
  tagOneKeySource stSource;
  std::string strText;
  if (store.GetText(kOneKeyBindKey, "Address", strText) == Settings::eStoreResult::eOk) stSource.strAddress = strText;
  if (store.GetText(kOneKeyBindKey, "Port", strText) == Settings::eStoreResult::eOk) {
    char* pEnd = nullptr;
    const unsigned long ulPort = std::strtoul(strText.c_str(), &pEnd, 10);
    // The whole text has to be a number from 1 to 65535: "8000" is taken, while "8000x", "0",
    // "70000" and an empty text keep the default port.
    if (pEnd != strText.c_str() && *pEnd == '\0' && ulPort > 0 && ulPort <= 65535) stSource.dwPort = static_cast<uint32_t>(ulPort);
  }
  if (store.GetText(kOneKeyBindKey, "UserName", strText) == Settings::eStoreResult::eOk) stSource.strUser = strText;
  if (store.GetText(kOneKeyBindKey, "Password", strText) == Settings::eStoreResult::eOk) {
    std::string strPlain;
    switch (box.Open(strText, strPlain)) {
      case KestoPlatform::CSecretBox::eOpenResult::eOpened:
        stSource.strPassword = strPlain;
        break;
      case KestoPlatform::CSecretBox::eOpenResult::eNotSealed: {
        // A password stored in clear: used, and stored sealed from now on.
        stSource.strPassword = strText;
        std::string strSealed;
        // If sealing fails, the stored text stays as it was; the password is still used now, and
        // the next call tries to seal it again.
        if (box.Seal(strText, strSealed)) store.SetText(kOneKeyBindKey, "Password", strSealed);
        break;
      }
      case KestoPlatform::CSecretBox::eOpenResult::eForeign:
        break;  // sealed under another account's key: the default
    }
    // Both locals may hold the clear password, so they are wiped before they go out of scope. The
    // copy in stSource goes on to the caller.
    NvrCommon::WipeText(strPlain);
  }
  NvrCommon::WipeText(strText);
  return stSource;
}

// A row counts as bound only when the stream mode and the enable flag are both nonzero; otherwise
// the address and source channel keep the row's defaults. Channel numbers are zero-based in the
// records and one-based in the row, so channel 0 shows as "1".
tagBindRow BindRow(int32_t nChannel, const DecoderChannelInfo& stInfo) {
  tagBindRow stRow;
  stRow.strChannel = std::to_string(nChannel + 1);
  const DecoderPrivateServerInfo& stSource = stInfo.m_stPrivateServer;
  if (stInfo.m_dwGetStreamMode != 0 && stSource.m_dwEnable != 0) {
    stRow.strAddress = NvrCommon::BoundedText(stSource.m_stUserLogin.ServerIP, sizeof stSource.m_stUserLogin.ServerIP);
    // Widened to 64 bits before the addition, so the largest 32-bit channel value cannot wrap
    // round to 0.
    stRow.strSourceChannel = std::to_string(static_cast<int64_t>(stSource.m_stRealStream.m_dwChannel) + 1);
    switch (static_cast<int32_t>(stInfo.m_dwConnectState)) {
      case 0: stRow.pszStateKey = "IDS_STATE_CONT_OK"; break;
      case kUserRejected: stRow.pszStateKey = "IDS_STATE_CONT_USER_ERR"; break;
      case kPasswordRejected: stRow.pszStateKey = "IDS_STATE_CONT_PASS_ERR"; break;
      default: stRow.pszStateKey = "IDS_STRTE_CONT_FAIL"; break;
    }
  } else {
    stRow.pszStateKey = "IDS_STR_NO_BIND";
  }
  // Runs last because the analog state replaces whichever state was chosen above, even a
  // successful connection.
  if (IsAnalog(nChannel)) stRow.pszStateKey = "IDS_STRTE_CONT_SIMULATE_CHANNEL";
  return stRow;
}

std::vector<tagBindRow> BindRows() {
  const CConfigStore& store = CConfigStore::Instance();
  std::vector<tagBindRow> vecRows;
  for (int32_t n = 0; n < store.DecoderChannelCount(); ++n)
    vecRows.push_back(BindRow(n, store.m_stDecoderChannels.astWorking[n]));
  return vecRows;
}

// Returns the rows that were read, each paired with its channel index. If channel 5 is the first
// that fails, rows 0 to 4 come back and m_nFirstStale is 5. A tick while disabled or hidden
// returns nothing and leaves m_nFirstStale untouched.
std::vector<std::pair<int32_t, tagBindRow>> CBindRefresh::Tick(NCL::ICiu& ciu, int32_t hUser, bool bEnabledAndVisible) {
  std::vector<std::pair<int32_t, tagBindRow>> vecRows;
  if (!bEnabledAndVisible) return vecRows;
  const int32_t nChannels = CConfigStore::Instance().DecoderChannelCount();
  // kMaxChannels means that no row is stale; it stands unless a read below fails.
  m_nFirstStale = kMaxChannels;
  for (int32_t n = 0; n < nChannels; ++n) {
    DecoderChannelInfo stInfo{};
    if (ciu.DecoderGetChannelInformation(hUser, static_cast<uint32_t>(n), &stInfo) != 0) {
      // The device did not answer: this row and the ones after it stay as they were, marked
      // stale, and the next tick asks again.
      m_nFirstStale = n;
      break;
    }
    vecRows.emplace_back(n, BindRow(n, stInfo));
    explicit_bzero(&stInfo, sizeof stInfo);  // it holds the source's password
  }
  return vecRows;
}

// Fields not set here stay zero from the value initialisation. The returned record carries the
// password, so the caller has to clear it after use, as OneKeyBind does.
DecoderDynamicConnectPara OneKeyRecord(const tagOneKeySource& stSource) {
  DecoderDynamicConnectPara stRecord{};
  DecoderPrivateServerInfo& stServer = stRecord.m_stPrivateServer;
  stServer.m_dwEnable = stServer.m_dwDeviceProtocolValue = stServer.m_dwStreamSourceValue = 1;
  StoreFieldText(stServer.m_stUserLogin.ServerIP, sizeof stServer.m_stUserLogin.ServerIP, stSource.strAddress);
  stServer.m_stUserLogin.CommandPort = stSource.dwPort;
  StoreFieldText(stServer.m_stUserLogin.UName, sizeof stServer.m_stUserLogin.UName, stSource.strUser);
  StoreFieldText(stServer.m_stUserLogin.UPass, sizeof stServer.m_stUserLogin.UPass, stSource.strPassword);
  stServer.m_stRealStream.m_dwChannel = 0;
  stServer.m_stRealStream.m_dwTransferMode = 1;
  stServer.m_stRealStream.m_dwMediaType = 1;
  return stRecord;
}

// Hands back the device's own result code, kept in a local so that the record can be cleared
// first.
int32_t OneKeyBind(NCL::ICiu& ciu, int32_t hUser, const tagOneKeySource& stSource) {
  DecoderDynamicConnectPara stRecord = OneKeyRecord(stSource);
  const int32_t nResult = ciu.DecoderDynamicConnect(hUser, 0, &stRecord);
  explicit_bzero(&stRecord, sizeof stRecord);
  return nResult;
}

// True also means there was nothing to do: an index out of range or a binding that is not enabled
// sends no command. The range test has to come first, since the index goes straight into the
// channel array.
bool DeleteBinding(NCL::ICiu& ciu, int32_t hUser, int32_t nChannel) {
  if (nChannel < 0 || nChannel >= kMaxChannels) return true;
  if (CConfigStore::Instance().m_stDecoderChannels.astWorking[nChannel].m_stPrivateServer.m_dwEnable == 0) return true;
  return ciu.DecoderDynamicDisconnect(hUser, static_cast<uint32_t>(nChannel), 1) == 0;
}

// Goes on after a refusal, so one failing channel does not keep the others bound. The result lists
// the refused zero-based channels and is empty when none was refused.
std::vector<int32_t> DeleteAllBindings(NCL::ICiu& ciu, int32_t hUser) {
  std::vector<int32_t> vecRefused;
  for (int32_t n = 0; n < kMaxChannels; ++n)
    if (!DeleteBinding(ciu, hUser, n)) vecRefused.push_back(n);
  return vecRefused;
}

}  // namespace NvrConfig
