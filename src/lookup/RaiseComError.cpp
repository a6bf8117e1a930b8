#include "lookup/RaiseComError.h"

#include <utility>

#include "lookup/ComError.h"
#include "lookup/OleAutomation.h"

void RaiseComError(HRESULT hr, ComPtr<IErrorInfo> info) { throw lexidart::_com_error(hr, std::move(info)); }

void RaiseFailedCall(HRESULT hr, IUnknown* source, REFIID iid) {
  ComPtr<IErrorInfo> info;
  if (source != nullptr) {
    ComPtr<ISupportErrorInfo> support;
    // The headers' __uuidof, not libuuid's IID_ constants: those come in archive members of
    // thousands of IIDs, every one of which would be linked into the product.
    if (SUCCEEDED(source->QueryInterface(__uuidof(ISupportErrorInfo), support.put_void())) && support) {
      const HRESULT answer = support->InterfaceSupportsErrorInfo(iid);
      support.reset();
      // Exactly S_OK: S_FALSE is a success code that means "no".
      if (answer == S_OK && GetErrorInfoAtRunTime(0, info.put()) != S_OK) info.reset();
    }
  }
  RaiseComError(hr, std::move(info));
}
