/*
 * Gives the viewer control the fixed identifiers it is registered and looked up by, and ties each
 * dispatch id and name to a member function of CLumiraViewCtrl. Everything here is a compile-time
 * constant: the id texts are parsed while compiling, and the inline variables let several sources
 * include the header and share one definition. A dispatch call is described by one table entry,
 * which holds the number, the script name and the method to run. The ids, names and numbers are a
 * contract with pages and hosts that already hold them, so they must stay as they are.
 */
#pragma once

// The identity of the viewer control and its dispatch table: the 51 methods of _DLumiraView by
// dispatch id and name. Included by the control library and the hosts' tests, which build their
// class entries from the same table.

#include "CLumiraViewCtrl.h"
#include "ComponentTable.h"

namespace LumiraView {

// Pages and hosts that create the control by class id carry this value themselves, so a changed
// digit leaves them without the control.
inline constexpr Component::tagClassId kLumiraViewClassId =
    Component::ClassIdFromText("{28B6AEE4-EA70-4C29-AB05-2A9DA0202A46}");
// The readable counterpart of the class id, in the usual program.component.version form.
inline constexpr const char* kLumiraViewProgId = "LUMIRAVIEW.LumiraViewCtrl.1";
// The property page is a class of its own, so it has its own class id and program id beside the
// control's.
inline constexpr Component::tagClassId kLumiraViewPropPageClassId =
    Component::ClassIdFromText("{DB9686B1-4BC8-4D93-A07D-006F5C3EA5EA}");
inline constexpr const char* kLumiraViewPropPageProgId = "LUMIRAVIEW.LumiraViewPropPage.1";
inline constexpr Component::tagClassId kLumiraViewTypeLibraryId =
    Component::ClassIdFromText("{83892721-288A-42DC-BF21-B8FDEBE49B92}");
inline constexpr Component::tagClassId kDLumiraViewInterfaceId =
    Component::ClassIdFromText("{8D92CE57-24BD-4B66-A1F5-7D64C9F5FF57}");
// Separate from the interface id above; the table below holds no events, only methods called on
// the control.
inline constexpr Component::tagClassId kDLumiraViewEventsInterfaceId =
    Component::ClassIdFromText("{48ECD9BC-E08A-41C3-8698-23E63D4AC13A}");
// The component categories a registration marks the control with.
inline constexpr const char* kCategorySafeForInitialising = "{7DD95802-9882-11CF-9FA9-00AA006C42C4}";
// Differs from the category above in one digit, 7DD95801 against 7DD95802, so the two are easily
// swapped.
inline constexpr const char* kCategorySafeForScripting = "{7DD95801-9882-11CF-9FA9-00AA006C42C4}";

using C = CLumiraViewCtrl;
// The method is a template argument, so renaming or overloading it in the class stops the build
// here, while the quoted name stays unchanged and must be kept by hand. Ids run from 1 to 51
// without gaps, in the class's declaration order; a new method takes 52 at the end, so that
// existing callers keep their numbers. Public members such as setNativeStateCallback and setGrid
// have no entry: they are for in-process C++ code, and an entry would offer them to pages.
inline constexpr Component::tagMemberInfo kLumiraViewMembers[] = {
    Component::Method<&C::StartVideo>(1, "StartVideo"),
    Component::Method<&C::StopVideo>(2, "StopVideo"),
    Component::Method<&C::StartSound>(3, "StartSound"),
    Component::Method<&C::StopSound>(4, "StopSound"),
    Component::Method<&C::StartInterPhone>(5, "StartInterPhone"),
    Component::Method<&C::StopInterPhone>(6, "StopInterPhone"),
    Component::Method<&C::Snapshot>(7, "Snapshot"),
    Component::Method<&C::StartRecord>(8, "StartRecord"),
    Component::Method<&C::StopRecord>(9, "StopRecord"),
    Component::Method<&C::SetCurLanguage>(10, "SetCurLanguage"),
    Component::Method<&C::SetPtzSpeed>(11, "SetPtzSpeed"),
    Component::Method<&C::PtzCtrlUp>(12, "PtzCtrlUp"),
    Component::Method<&C::PtzCtrlDown>(13, "PtzCtrlDown"),
    Component::Method<&C::PtzCtrlLeft>(14, "PtzCtrlLeft"),
    Component::Method<&C::PtzCtrlRight>(15, "PtzCtrlRight"),
    Component::Method<&C::PtzCtrlStop>(16, "PtzCtrlStop"),
    Component::Method<&C::PtzCtrlReset>(17, "PtzCtrlReset"),
    Component::Method<&C::PtzCtrlZoomIn>(18, "PtzCtrlZoomIn"),
    Component::Method<&C::PtzCtrlZoomOut>(19, "PtzCtrlZoomOut"),
    Component::Method<&C::PtzCtrlIrisDecrease>(20, "PtzCtrlIrisDecrease"),
    Component::Method<&C::PtzCtrlIrisIncrease>(21, "PtzCtrlIrisIncrease"),
    Component::Method<&C::PtzCtrlFocusNear>(22, "PtzCtrlFocusNear"),
    Component::Method<&C::PtzCtrlFocusFar>(23, "PtzCtrlFocusFar"),
    Component::Method<&C::SetCurWndIndex>(24, "SetCurWndIndex"),
    Component::Method<&C::GetCurWndIndex>(25, "GetCurWndIndex"),
    Component::Method<&C::SetPlayWndModel>(26, "SetPlayWndModel"),
    Component::Method<&C::GetPlayWndModel>(27, "GetPlayWndModel"),
    Component::Method<&C::SetSnapshotPath>(28, "SetSnapshotPath"),
    Component::Method<&C::SetRecordPath>(29, "SetRecordPath"),
    Component::Method<&C::SetFullScreen>(30, "SetFullScreen"),
    Component::Method<&C::StopAllVideo>(31, "StopAllVideo"),
    Component::Method<&C::SetConnectMaxCount>(32, "SetConnectMaxCount"),
    Component::Method<&C::OpenSearch>(33, "OpenSearch"),
    Component::Method<&C::CloseSearch>(34, "CloseSearch"),
    Component::Method<&C::SearchRecFile>(35, "SearchRecFile"),
    Component::Method<&C::GetRecFileList>(36, "GetRecFileList"),
    Component::Method<&C::DownloadRecFile>(37, "DownloadRecFile"),
    Component::Method<&C::SetDownloadPath>(38, "SetDownloadPath"),
    Component::Method<&C::GetSnapshotPath>(39, "GetSnapshotPath"),
    Component::Method<&C::GetRecordPath>(40, "GetRecordPath"),
    Component::Method<&C::GetDownloadPath>(41, "GetDownloadPath"),
    Component::Method<&C::GetDownloadPercent>(42, "GetDownloadPercent"),
    Component::Method<&C::SetStreamType>(43, "SetStreamType"),
    Component::Method<&C::OpenDevice>(44, "OpenDevice"),
    Component::Method<&C::CloseDevice>(45, "CloseDevice"),
    Component::Method<&C::GetDeviceConfig>(46, "GetDeviceConfig"),
    Component::Method<&C::SetDeviceConfig>(47, "SetDeviceConfig"),
    Component::Method<&C::StopVideoEx>(48, "StopVideoEx"),
    Component::Method<&C::GetDeviceState>(49, "GetDeviceState"),
    Component::Method<&C::SetStateCallBack>(50, "SetStateCallBack"),
    Component::Method<&C::StopDownloadRecFile>(51, "StopDownloadRecFile"),
};
// Catches an entry dropped or added by mistake, and must be raised along with the table. It
// compares the count only, so two entries sharing an id would still pass it.
static_assert(std::size(kLumiraViewMembers) == 51);

}  // namespace LumiraView
