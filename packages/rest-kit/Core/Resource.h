#pragma once
// One endpoint of one service bound to a request built once, the loader that runs it and the decoder for its
// answers. Copies share the loader and its one-load-at-a-time rule; resources made by separate calls never do.
// A resource whose request cannot be built is not made: the factories that build one return none.
//
//     auto resource = restkit::Resource<Module>::make(endpoint, context);
//     if (resource) resource->load([](const core::Result<Module, restkit::LoaderError>& r) { ... });
#include <functional>
#include <memory>
#include <optional>

#include "core/Result.h"
#include "foundation/URL.h"
#include "foundation/URLRequest.h"
#include "rest-kit/Core/Context.h"
#include "rest-kit/Core/HrefURI.h"
#include "rest-kit/Core/JSONDecoder.h"
#include "rest-kit/Core/Loader.h"
#include "rest-kit/Core/NetworkServiceble.h"
#include "rest-kit/Core/ResourceURI.h"

namespace restkit {

template <class T>
class Resource {
public:
    using Completion = typename Loader<T>::Completion;

    /// The request from the endpoint and the context (the context's headers and time-out as read now), run by
    /// the service the context makes for it. None when the request cannot be built, its body included.
    static std::optional<Resource> make(const ResourceURI& endpoint, const Context& context, JSONDecoder decoder = {}) {
        auto request = buildRequest(endpoint, context);
        if (!request) return std::nullopt;
        return withService(context.service(*request), std::move(decoder));
    }

    /// The same request checks, but run by the given service (which already knows what to send).
    static std::optional<Resource> make(const ResourceURI& endpoint, const Context& context,
                                        std::shared_ptr<Serviceable> service, JSONDecoder decoder = {}) {
        if (!buildRequest(endpoint, context)) return std::nullopt;
        return withService(std::move(service), std::move(decoder));
    }

    static std::optional<Resource> withHrefURI(const HrefURI& href, const Context& context, JSONDecoder decoder = {}) {
        return make(href, context, std::move(decoder));
    }

    /// A network service for the request over the shared session, without an error logger.
    static Resource withURLRequest(foundation::URLRequest request, JSONDecoder decoder = {}) {
        return withService(NetworkServiceble::make(std::move(request), nullptr, nullptr), std::move(decoder));
    }

    /// A request for the bare URL (60-second time-out, no header) over the shared session.
    static Resource withURL(const foundation::URL& url, JSONDecoder decoder = {}) {
        return withService(NetworkServiceble::make(url, nullptr, nullptr), std::move(decoder));
    }

    static Resource withService(std::shared_ptr<Serviceable> service, JSONDecoder decoder = {}) {
        return Resource(Loader<T>::make(std::move(service)), std::move(decoder));
    }

    /// The completion runs once on the session's callback queue, unless the loader is busy (then the call is
    /// ignored). The load holds this resource until it has ended, so the caller need not keep it.
    void load(Completion completion) const {
        const Resource self = *this;
        loader_->load([self](const foundation::Data& data) { return self.decoder_.template decode<T>(data); },
                      std::move(completion));
    }

    rx::Publisher<T, foundation::ErrorPtr> resourceLoader() const { return loader_->load(decoder_); }
    rx::Publisher<std::optional<T>, rx::Never> optionalResourceLoader() const {
        return loader_->loadOptional(decoder_);
    }
    rx::Publisher<DecodedResponse<T>, foundation::ErrorPtr> resourceWithURLResponseLoader() const {
        return loader_->loadWithURLResponse(decoder_);
    }

    bool isBusy() const { return loader_->isBusy(); }
    void cancel() const { loader_->cancel(); }

    const std::shared_ptr<Loader<T>>& loader() const { return loader_; }
    const JSONDecoder& decoder() const { return decoder_; }

private:
    Resource(std::shared_ptr<Loader<T>> loader, JSONDecoder decoder)
        : loader_(std::move(loader)), decoder_(std::move(decoder)) {}

    static std::optional<foundation::URLRequest> buildRequest(const ResourceURI& endpoint, const Context& context) {
        auto body = endpoint.encodedPostData();
        if (!body) return std::nullopt;
        return context.generateURLRequest(endpoint.path(), endpoint.queryItems(), context.HTTPHeaderFields(),
                                          endpoint.httpMethod(), context.requestTimeout(), *body);
    }

    std::shared_ptr<Loader<T>> loader_;
    JSONDecoder decoder_;
};

}  // namespace restkit
