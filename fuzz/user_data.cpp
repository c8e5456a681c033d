// The user-data answers: token, history, saved items, datasets.
#include "FuzzDecode.h"
#include "rest-kit/kolvo/Common/Auth.h"
#include "rest-kit/kolvo/Dataset/DatasetContainer.h"
#include "rest-kit/kolvo/History/HistoryData.h"
#include "rest-kit/kolvo/Saved/SavedData.h"
#include "rest-kit/kolvo/Token/TokenResponse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The same bytes are offered to all five types, so an answer shaped for one also tests how the
    // others take a foreign shape.
    orvio_fuzz::parseAndDecode<restkit::TokenResponse, restkit::HistoryResponse, restkit::SavedResponse,
                               restkit::DatasetResponse, restkit::Auth>(data, size);
    return 0;
}
