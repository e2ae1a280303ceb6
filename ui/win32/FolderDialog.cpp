// The shell's folder chooser: the file dialog that picks folders (Vista and later, and Wine).
#include "os/Windows.h"

#include <shobjidl.h>

#include "os/WindowsText.h"
#include "ui/win32/FolderDialog.h"

namespace ui {
namespace win32 {
namespace {

// Releases a COM object on every path.
template <typename T>
struct Released {
  T* object = nullptr;
  ~Released() {
    if (object != nullptr) object->Release();
  }
};

}  // namespace

TModalResult RunFolderDialog(const ModalRequest& request, HWND owner) {
  // Apartment-threaded, as the shell's dialogs want it; a second call on the thread is fine.
  HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  struct Uninitialize {
    HRESULT com;
    ~Uninitialize() {
      if (SUCCEEDED(com)) ::CoUninitialize();
    }
  } uninitialize{com};
  Released<IFileOpenDialog> dialog;
  if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog.object)))) {
    return mrCancel;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog.object->GetOptions(&options);
  dialog.object->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog.object->SetTitle(os::Widen(request.caption).c_str());
  Released<IShellItem> start;
  if (!request.folder->empty() &&
      SUCCEEDED(::SHCreateItemFromParsingName(os::Widen(*request.folder).c_str(), nullptr,
                                              IID_PPV_ARGS(&start.object)))) {
    dialog.object->SetFolder(start.object);
  }
  if (FAILED(dialog.object->Show(owner))) return mrCancel;
  Released<IShellItem> result;
  if (FAILED(dialog.object->GetResult(&result.object))) return mrCancel;
  PWSTR path = nullptr;
  if (FAILED(result.object->GetDisplayName(SIGDN_FILESYSPATH, &path))) return mrCancel;
  *request.folder = os::Narrow(path);
  ::CoTaskMemFree(path);
  return mrOk;
}

}  // namespace win32
}  // namespace ui
