#pragma once
// The four dataset endpoints, all at "v2/dataset/<namespace>". Create and update send the form body
// "dataset=" + the percent-encoded compact JSON of the dataset; a dataset that cannot be encoded (a NaN or an
// infinite number) builds no request at all.
#include <optional>
#include <string>
#include <string_view>

#include "rest-kit/kolvo/Common/KolvoURI.h"
#include "rest-kit/kolvo/Common/SourceSystem.h"
#include "rest-kit/kolvo/Dataset/DatasetValue.h"

namespace restkit {

/// Every byte but ASCII letters, digits and "-._~" as "%XX" (upper-case hex); a space is "%20".
std::optional<std::string> paramsEncoded(std::string_view text);

/// The shared path of the four.
class DatasetURIBase : public KolvoURI {
public:
    DatasetURIBase(std::string uid, SourceSystem source, std::string ns)
        : uid_(std::move(uid)), source_(source), namespace_(std::move(ns)) {}
    const std::string& uid() const { return uid_; }
    SourceSystem source() const { return source_; }
    const std::string& datasetNamespace() const { return namespace_; }

    std::string path() const override;
    bool isBuildable() const override { return pathSegment(namespace_).has_value(); }

protected:
    QueryItems baseQuery() const;

private:
    std::string uid_;
    SourceSystem source_;
    std::string namespace_;
};

class GetDatasetURI final : public DatasetURIBase {
public:
    GetDatasetURI(std::string uid, SourceSystem source, std::string ns, bool includePrivateData = false,
                  bool includeFamilyData = false)
        : DatasetURIBase(std::move(uid), source, std::move(ns)),
          includePrivateData_(includePrivateData),
          includeFamilyData_(includeFamilyData) {}
    bool includePrivateData() const { return includePrivateData_; }
    bool includeFamilyData() const { return includeFamilyData_; }

    /// "UID", "source", then "include" ("private", "family" or "private,family") when a flag is set.
    QueryItems queryItems() const override;

private:
    bool includePrivateData_;
    bool includeFamilyData_;
};

/// Create (POST) and update (PATCH) share their form.
class DatasetBodyURI : public DatasetURIBase {
public:
    DatasetBodyURI(std::string uid, SourceSystem source, std::string ns, Dataset dataset, std::string method)
        : DatasetURIBase(std::move(uid), source, std::move(ns)),
          dataset_(std::move(dataset)),
          method_(std::move(method)) {}
    const Dataset& dataset() const { return dataset_; }

    /// "UID", "source", "include" = "private".
    QueryItems queryItems() const override;
    std::optional<std::string> httpMethod() const override { return method_; }
    /// The form body; absent when it cannot be encoded.
    std::optional<foundation::Data> postData() const override;
    core::Result<std::optional<foundation::Data>, json::EncodingError> encodedPostData() const override;

private:
    Dataset dataset_;
    std::string method_;
};

class CreateDatasetURI final : public DatasetBodyURI {
public:
    CreateDatasetURI(std::string uid, SourceSystem source, std::string ns, Dataset dataset)
        : DatasetBodyURI(std::move(uid), source, std::move(ns), std::move(dataset), "POST") {}
};

class UpdateDatasetURI final : public DatasetBodyURI {
public:
    UpdateDatasetURI(std::string uid, SourceSystem source, std::string ns, Dataset dataset)
        : DatasetBodyURI(std::move(uid), source, std::move(ns), std::move(dataset), "PATCH") {}
};

class DeleteDatasetURI final : public DatasetURIBase {
public:
    DeleteDatasetURI(std::string uid, SourceSystem source, std::string ns)
        : DatasetURIBase(std::move(uid), source, std::move(ns)) {}
    /// "UID", "source".
    QueryItems queryItems() const override { return baseQuery(); }
    std::optional<std::string> httpMethod() const override { return "DELETE"; }
};

}  // namespace restkit
