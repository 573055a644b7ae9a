#pragma once
#error "Only engine/physics talks to Box2D: use Engine::BoxCollider, Engine::Rigidbody and Engine::Physics."
