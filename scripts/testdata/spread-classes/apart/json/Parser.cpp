// Two classes of one name in different namespaces; braces in literals and comments open and close nothing.
namespace json {

const char* const close = "}";
const char brace = '}';

void Parser::parse() {}

}  // namespace json
