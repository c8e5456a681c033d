#pragma once
// Pictures described by the static-content location of the environment: the link tutorial and the login
// prompt's background. A descriptor that cannot be read is replaced by a built-in one; pictures are asked of the
// image service at the requested size. Completions run on the main queue.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "foundation/Data.h"
#include "shared/Config/JEXConfig.h"

namespace orvio {

/// One picture of a descriptor: {"url","width","height","altText"}; the URL carries "/i/" at the size position.
struct StaticImageDescriptor {
    std::string url;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::optional<std::string> altText;
};

/// A downloaded picture with its descriptor and the address it came from.
struct StaticImage {
    StaticImageDescriptor descriptor;
    std::string url;
    foundation::Data bytes;
};

class JEXStaticContentManager : public std::enable_shared_from_this<JEXStaticContentManager> {
public:
    struct Width {
        std::int64_t value;
    };
    struct Height {
        std::int64_t value;
    };
    struct Both {
        double width;
        double height;
    };
    using Size = std::variant<Width, Height, Both>;

    static constexpr const char* kLinkTutorialName = "link-tutorial.json";
    static constexpr const char* kLoginBackgroundName = "login-background.json";

    static std::shared_ptr<JEXStaticContentManager> make(std::shared_ptr<const JEXConfig> config = nullptr);

    /// The first picture downloaded at that size, or none.
    void linkAccountTutorialImage(Size size, std::function<void(std::optional<StaticImage>)> completion);
    /// Every picture that could be downloaded (natively sized), in the descriptor's order; possibly none.
    void upliftBackgroundImage(std::function<void(std::vector<StaticImage>)> completion);

    /// "/i/" replaced by the size segment: "/w/", "/wxh/" (a height alone takes the width from the descriptor's
    /// aspect); none when the URL has no "/i/" or the size is not positive.
    static std::optional<std::string> sizedURL(const StaticImageDescriptor& descriptor, const Size& size);
    /// The built-in descriptors, over the image service of the static-content location's origin.
    std::vector<StaticImageDescriptor> builtInDescriptor(const std::string& name) const;

    explicit JEXStaticContentManager(std::shared_ptr<const JEXConfig> config);

private:
    void descriptor(const std::string& name, std::function<void(std::vector<StaticImageDescriptor>)> completion);
    void download(std::vector<std::pair<StaticImageDescriptor, std::string>> targets,
                  std::function<void(std::vector<StaticImage>)> completion);

    std::shared_ptr<const JEXConfig> config_;
};

}  // namespace orvio
