namespace xml {

/* } */
const char* const raw = R"(})";

void Parser::parse() {}

}  // namespace xml
