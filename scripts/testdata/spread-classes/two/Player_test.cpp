// Tests are left out: a test's helper of the same name is no second file.
namespace media {

void Player::seek() {}

}  // namespace media
