// A class spread over two files, one of which also opens a helper namespace (whose own class stays in one file).
namespace dispatch {
namespace detail {

int Ticks::count() const {
    return 0;
}

}  // namespace detail

void Clock::start() {}

}  // namespace dispatch
