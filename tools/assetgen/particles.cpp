#include "art.h"
namespace assetgen {
void add_particle_jobs(Jobs&) {}
}
