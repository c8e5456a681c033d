/*
 * Binds the default-constructed experiment to whatever remote configuration the shared
 * configuration holds then.
 */
#include "shared/Config/NewsInNavExperiment.h"

#include "shared/Config/JEXConfig.h"

namespace orvio {

NewsInNavExperiment::NewsInNavExperiment() : JEXRemoteConfigExperiment(JEXConfig::shared()->jexRemoteConfigurable()) {}

}  // namespace orvio
