#include "art.h"
namespace assetgen {
void add_wear_jobs(Jobs&) {}
}
