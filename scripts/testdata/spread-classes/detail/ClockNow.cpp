namespace dispatch {

int Clock::now() const {
    return 0;
}

}  // namespace dispatch
