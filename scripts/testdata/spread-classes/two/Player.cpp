// A class whose member functions stand in two files (and a test that defines one more).
namespace media {

void Player::play() {}

}  // namespace media
