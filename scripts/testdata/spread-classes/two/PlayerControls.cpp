namespace media {

void Player::pause() {}

}  // namespace media
